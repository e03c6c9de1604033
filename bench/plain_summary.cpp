// The yardstick for the command line's start: what a plain SQLite program needs for --summary's
// figures at the pair 4,5 (no Qt, no options, stdio). Usage: qivtesk-plain-summary DIR DRAWS
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Loads the newest draws once as two-digit codes, then steps through the files and scans that
// vector once for each, printing a row before the next file is read.
int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const std::string path = std::string(argv[1]) + "/db.sqlite3";
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 2;
    std::vector<int> codes; // newest first as read
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(db, "select shi, ge from db order by id desc limit ?", -1, &q, nullptr);
    sqlite3_bind_int64(q, 1, std::atoll(argv[2]));
    while (sqlite3_step(q) == SQLITE_ROW) {
        const auto *a = sqlite3_column_text(q, 0);
        const auto *b = sqlite3_column_text(q, 1);
        const bool digits = a && b && a[0] >= '0' && a[0] <= '9' && b[0] >= '0' && b[0] <= '9';
        // 100 marks a draw whose columns do not both start with a digit. Pairs reach 99 at most,
        // so in[100] stays false and such a draw is a miss for every file.
        codes.push_back(digits ? (a[0] - '0') * 10 + (b[0] - '0') : 100);
    }
    sqlite3_finalize(q);
    // The limit needs newest first, but the loops below need oldest first, so that run ends as the
    // misses since the last hit.
    std::reverse(codes.begin(), codes.end());
    std::printf("文件\t注数\t出现次数\t当前遗漏\t最大遗漏\t平均遗漏\t最大连出\n");
    sqlite3_prepare_v2(db, "select id, haoma from dd order by id", -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW) {
        bool in[101] = {};
        const auto *t = sqlite3_column_text(q, 1);
        // Pairs overlap: "1234" marks 12, 23 and 34. Null or one-character text marks nothing.
        for (int i = 0; t && t[i] && t[i + 1]; ++i) {
            if (t[i] >= '0' && t[i] <= '9' && t[i + 1] >= '0' && t[i + 1] <= '9')
                in[(t[i] - '0') * 10 + (t[i + 1] - '0')] = true;
        }
        long hits = 0, run = 0, largest = 0, hitRun = 0, streak = 0;
        for (int c : codes) {
            hits += in[c];
            run = in[c] ? 0 : run + 1;
            largest = std::max(largest, run);
            hitRun = in[c] ? hitRun + 1 : 0;
            streak = std::max(streak, hitRun);
        }
        const long misses = long(codes.size()) - hits;
        // Hundredths with halves rounded up; hits + 1 keeps the divisor above zero. 8 misses and 2
        // hits give 1603 / 6 = 267, printed as 2.67.
        const long average = (200 * misses + hits + 1) / (2 * (hits + 1));
        std::printf("%d\t%ld\t%ld\t%ld\t%ld\t%ld.%02ld\t%ld\n", sqlite3_column_int(q, 0),
                    long(std::count(in, in + 100, true)), hits, run, largest, average / 100,
                    average % 100, streak);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return 0;
}
