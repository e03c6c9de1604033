// The plain program `Qiv-Tesk --summary` is held against, whole process against whole process: the
// newest draws' two digits at positions 4 and 5 read straight from SQLite, then a loop over the
// draws for each file with a lookup table of its codes, printing the same lines. No Qt, one core.
// Usage: bench_summary_reference DATABASE DRAWS
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int NoCode = 100;

int fail(sqlite3 *db)
{
    std::fprintf(stderr, "bench_summary_reference: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return 2;
}

bool isDigit(const unsigned char *text)
{
    return text && text[0] >= '0' && text[0] <= '9' && text[1] == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_summary_reference DATABASE DRAWS\n");
        return 2;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail(db);

    // The two-codes of the newest draws, oldest first.
    std::vector<unsigned char> codes;
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db, "select shi, ge from db order by id desc limit ?", -1, &q,
                           nullptr) != SQLITE_OK)
        return fail(db);
    sqlite3_bind_int64(q, 1, std::atoll(argv[2]));
    while (sqlite3_step(q) == SQLITE_ROW) {
        const unsigned char *tens = sqlite3_column_text(q, 0);
        const unsigned char *units = sqlite3_column_text(q, 1);
        codes.push_back(isDigit(tens) && isDigit(units)
                            ? (unsigned char)((tens[0] - '0') * 10 + (units[0] - '0'))
                            : NoCode);
    }
    sqlite3_finalize(q);
    std::reverse(codes.begin(), codes.end());
    const long long draws = (long long)codes.size();

    std::printf("文件\t注数\t出现次数\t当前遗漏\t最大遗漏\t平均遗漏\t最大连出\n");
    if (sqlite3_prepare_v2(db, "select id, haoma from dd order by id", -1, &q, nullptr) !=
        SQLITE_OK)
        return fail(db);
    while (sqlite3_step(q) == SQLITE_ROW) {
        // A file's codes: every two adjacent digits of its text.
        std::array<bool, NoCode + 1> inFile{};
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(q, 1));
        for (const char *p = text; p && p[0] && p[1]; ++p) {
            if (p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9')
                inFile[size_t((p[0] - '0') * 10 + (p[1] - '0'))] = true;
        }
        const long long fileCodes = std::count(inFile.begin(), inFile.end(), true);
        // Without branches: a hit is as likely as a miss, so a branch would be guessed wrong
        // half the time.
        long long hits = 0, misses = 0, largest = 0, hitRun = 0, streak = 0;
        for (unsigned char c : codes) {
            const long long hit = inFile[c];
            hits += hit;
            misses = (misses + 1) & (hit - 1);
            largest = std::max(largest, misses);
            hitRun = (hitRun + 1) & -hit;
            streak = std::max(streak, hitRun);
        }
        // (D − hits) / (hits + 1) in hundredths, halves rounded up.
        const long long divisor = hits + 1;
        const long long average = (200 * (draws - hits) + divisor) / (2 * divisor);
        std::printf("%lld\t%lld\t%lld\t%lld\t%lld\t%lld.%02lld\t%lld\n", sqlite3_column_int64(q, 0),
                    fileCodes, hits, misses, largest, average / 100, average % 100, streak);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return 0;
}
