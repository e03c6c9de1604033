/*
 * Reads tables of an Access file through libmdb as rows of text, and fails where missing pages or
 * rows would otherwise go unnoticed. open() comes first: it checks the header and size, sets the
 * page count that the later page checks rest on, chooses the text conversion and loads the
 * catalog. checkTable(), declaredRows() and readTable() then each go through Private::openTable(),
 * which finds the table, checks its pages and column kinds and returns a definition that frees
 * itself. readTable() finally compares the rows it got with the count the file declares.
 */
#include "storage/mdb/MdbReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mdbtools.h>

#include <cstdio>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#endif

using namespace Qt::StringLiterals;

namespace {

// Long texts are bound into buffers of this size; a text that fills one was cut short.
constexpr size_t BindSize = 256 * 1024;
// Rows fetched at a time while libmdb's complaints are held back.
constexpr int Batch = 512;

// libmdb reports damaged files on stderr; the caller gets our own message instead.
class QuietStderr
{
public:
    // Turns away descriptor 2 itself, so whatever the process writes to stderr meanwhile is
    // dropped, not only libmdb's messages. Keep its scope short.
    QuietStderr()
    {
        // Text still buffered belongs to the old target, so it goes out before the switch.
        std::fflush(stderr);
        m_saved = dup(2);
#ifdef Q_OS_WIN
        std::FILE *null = std::fopen("NUL", "w");
#else
        std::FILE *null = std::fopen("/dev/null", "w");
#endif
        if (null) {
            dup2(fileno(null), 2);
            // Descriptor 2 is a copy of its own by now, so the stream can be closed.
            std::fclose(null);
        }
    }
    ~QuietStderr()
    {
        // Flushed while descriptor 2 still leads to the null device; later, the held-back messages
        // would appear on the real stderr.
        std::fflush(stderr);
        if (m_saved >= 0) {
            dup2(m_saved, 2);
            close(m_saved);
        }
    }
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

private:
    int m_saved = -1;
};

struct TableCloser
{
    void operator()(MdbTableDef *t) const { mdb_free_tabledef(t); }
};
using TablePtr = std::unique_ptr<MdbTableDef, TableCloser>;

bool isInteger(int type)
{
    return type == MDB_BYTE || type == MDB_INT || type == MDB_LONGINT;
}

bool isText(int type)
{
    return type == MDB_TEXT || type == MDB_MEMO;
}

// Decides whether a column of the file can serve as the kind asked for. Types outside the two
// groups, such as dates or floating-point numbers, fit none.
bool matches(MdbReader::Kind kind, int type)
{
    switch (kind) {
    case MdbReader::Kind::Integer:
        return isInteger(type);
    case MdbReader::Kind::Text:
        return isText(type);
    case MdbReader::Kind::IntegerOrText:
        return isInteger(type) || isText(type);
    }
    return false;
}

QString kindName(MdbReader::Kind kind)
{
    switch (kind) {
    case MdbReader::Kind::Integer:
        return u"整数"_s;
    case MdbReader::Kind::Text:
        return u"文字"_s;
    case MdbReader::Kind::IntegerOrText:
        return u"整数或文字"_s;
    }
    return {};
}

} // namespace

struct MdbReader::Private
{
    QString path;
    MdbHandle *mdb = nullptr;
    qint64 pageCount = 0;

    ~Private()
    {
        // Null when open() failed before libmdb had the file.
        if (mdb) {
            QuietStderr quiet;
            mdb_close(mdb);
        }
    }

    QString name() const { return QDir::toNativeSeparators(path); }
    Status truncated() const
    {
        return Status::failure(u"Access 数据库文件 %1 不完整，可能只复制了一部分。"_s.arg(name()));
    }
    Status unreadable() const
    {
        return Status::failure(u"无法读取 Access 数据库文件 %1，文件可能已损坏。"_s.arg(name()));
    }

    // Pages count from 0, and page 0 is the file's header, which no table can use: in a file of 10
    // pages, 1 to 9 pass.
    bool pageExists(qint64 page) const { return page > 0 && page < pageCount; }

    // Every page the table's usage map names must lie inside the file: libmdb would read a
    // missing page as an empty one and quietly leave its rows out.
    bool pagesPresent(MdbTableDef *t)
    {
        if (!t->usage_map || t->map_sz < 1)
            return true;
        // A map of type 1 does not mark pages itself: after the type byte it lists the four-byte
        // numbers of further map pages, 0 for an unused entry. They are checked first, since the
        // search below reads them.
        if (t->usage_map[0] == 1) {
            for (size_t at = 1; at + 4 <= t->map_sz; at += 4) {
                const qint64 mapPage = quint32(mdb_get_int32(t->usage_map, int(at)));
                if (mapPage != 0 && !pageExists(mapPage))
                    return false;
            }
        }
        guint32 page = 0;
        // Each round searches on from the page found last. The guard ends the loop after pageCount
        // + 1 rounds even if the map never comes to an end.
        for (qint64 guard = 0; guard <= pageCount; ++guard) {
            const gint32 next = mdb_map_find_next(mdb, t->usage_map, guint(t->map_sz), page);
            if (next <= 0)
                return true;
            if (!pageExists(next))
                return false;
            page = guint32(next);
        }
        return true;
    }

    // A memo kept on pages of its own: each of those pages must be there.
    bool longValuePresent(const MdbColumn *col)
    {
        if (col->cur_value_len < MDB_MEMO_OVERHEAD)
            return true;
        // The offset points into pg_buf, which holds the page of the row just fetched, so this
        // must run before the next fetch. The two top bits of the header tell where the text lies:
        // in the row, on one page or, with neither set, in a chain of pieces.
        const quint32 header = quint32(mdb_get_int32(mdb->pg_buf, col->cur_value_start));
        if (header & 0x80000000u)
            return true; // kept in the row itself
        qint32 pageRow = qint32(mdb_get_int32(mdb->pg_buf, col->cur_value_start + 4));
        const bool onePage = header & 0x40000000u;
        for (qint64 guard = 0; pageRow != 0 && guard <= pageCount; ++guard) {
            // The upper 24 bits are the page and the low 8 the row in it: 0x00000503 is row 3 of
            // page 5.
            if (!pageExists(quint32(pageRow) >> 8))
                return false;
            void *buf = nullptr;
            int start = 0;
            size_t length = 0;
            if (mdb_find_pg_row(mdb, pageRow, &buf, &start, &length) != 0)
                return false;
            // In a chain each piece begins with the four-byte pointer to the next, and 0 ends it.
            // A single page has no such pointer, and a piece under four bytes has no room for one.
            if (onePage || length < 4)
                return true;
            pageRow = qint32(mdb_get_int32(buf, start));
        }
        return true;
    }

    // Ignores ASCII case, so a table named DB is found as db. The entry belongs to the catalog of
    // the open file and must not be freed; null when there is no such table.
    MdbCatalogEntry *find(const QString &table) const
    {
        const QByteArray wanted = table.toUtf8();
        for (guint i = 0; mdb->catalog && i < mdb->catalog->len; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
            if (entry->object_type == MDB_TABLE &&
                g_ascii_strcasecmp(entry->object_name, wanted.constData()) == 0)
                return entry;
        }
        return nullptr;
    }

    // Columns are compared by position, and the file may have more than were asked for. An empty
    // list checks no column, which is how declaredRows() calls it.
    Result<TablePtr> openTable(const QString &table, const QList<Kind> &columns)
    {
        if (!mdb)
            return Result<TablePtr>::failure(u"Access 数据库文件没有打开。"_s);
        MdbCatalogEntry *entry = find(table);
        if (!entry)
            return Result<TablePtr>::failure(
                u"Access 数据库文件 %1 中没有表 %2。"_s.arg(name(), table));
        // Checked before libmdb reads the definition from that page.
        if (!pageExists(qint64(entry->table_pg)))
            return Result<TablePtr>::failure(truncated());
        QuietStderr quiet;
        TablePtr t(mdb_read_table(entry));
        if (!t || !mdb_read_columns(t.get()))
            return Result<TablePtr>::failure(unreadable());
        if (!pagesPresent(t.get()))
            return Result<TablePtr>::failure(truncated());
        if (t->num_cols < guint(columns.size()))
            return Result<TablePtr>::failure(u"表 %1 应有至少 %2 列，文件中只有 %3 列。"_s.arg(
                table, QString::number(columns.size()), QString::number(t->num_cols)));
        for (int i = 0; i < columns.size(); ++i) {
            const auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, guint(i)));
            if (!matches(columns[i], col->col_type))
                return Result<TablePtr>::failure(u"表 %1 的第 %2 列（%3）应为%4。"_s.arg(
                    table, QString::number(i + 1), QString::fromUtf8(col->name),
                    kindName(columns[i])));
        }
        return t;
    }
};

MdbReader::MdbReader() : d(std::make_unique<Private>()) {}

// Defined here, where Private is complete, as the unique_ptr needs to delete it.
MdbReader::~MdbReader() = default;

Status MdbReader::open(const QString &path)
{
    d->path = path;
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return Status::failure(u"找不到文件 %1。"_s.arg(d->name()));
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(u"无法读取文件 %1。"_s.arg(d->name()));
    const QByteArray head = file.read(0x20);
    const QByteArray magic = head.mid(4, 16);
    // The size is tested first, so that the bytes read by index exist. The length of 16 takes in
    // the zero byte that ends the name.
    if (head.size() < 0x20 || head[0] != 0 ||
        (magic != QByteArray("Standard Jet DB\0", 16) &&
         magic != QByteArray("Standard ACE DB\0", 16)))
        return Status::failure(u"%1 不是 Access 数据库文件。"_s.arg(d->name()));
    // Jet 3 files have 2 KB pages, later versions 4 KB; a file always holds whole pages.
    const qint64 pageSize = head[0x14] == 0 ? 2048 : 4096;
    // With 4 KB pages, a file of 10000 bytes has 1808 left over after two pages and was cut short.
    // Three pages are the least because the catalog's definition is on page 2. A file cut exactly
    // between two pages passes here and is left to the page checks.
    if (file.size() % pageSize != 0 || file.size() < 3 * pageSize)
        return d->truncated();
    d->pageCount = file.size() / pageSize;
    file.close();

    QuietStderr quiet;
    d->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!d->mdb)
        return d->unreadable();
    // Texts come out as UTF-8 whatever MDBICONV or MDB_JET3_CHARSET say: Jet 4 keeps them in
    // UCS-2, Jet 3 in the code page its header names; our installations are Chinese, so GBK
    // where the header names none that iconv knows.
    iconv_t toUtf8 = iconv_t(-1);
    // iconv_t(-1) is what iconv_open returns on failure, and here it also stands for no conversion
    // chosen yet. A Jet 3 header with code page 1252 asks for "CP1252".
    if (!IS_JET3(d->mdb))
        toUtf8 = iconv_open("UTF-8", "UCS-2LE");
    else if (d->mdb->f->code_page != 0)
        toUtf8 = iconv_open("UTF-8", ("CP" + QByteArray::number(d->mdb->f->code_page)).constData());
    if (IS_JET3(d->mdb) && toUtf8 == iconv_t(-1))
        toUtf8 = iconv_open("UTF-8", "GBK");
    if (toUtf8 == iconv_t(-1))
        return Status::failure(u"无法转换 Access 数据库中的文字。"_s);
    // The converter libmdb opened for itself is closed before its place is taken, or it would
    // leak.
    if (d->mdb->iconv_in != iconv_t(-1))
        iconv_close(d->mdb->iconv_in);
    d->mdb->iconv_in = toUtf8;
    // Must equal the size of the buffers that readTable() binds.
    mdb_set_bind_size(d->mdb, BindSize);

    // The catalog is a table like any other: its pages must be there too.
    MdbCatalogEntry catalog{};
    // The entry is filled in by hand because the catalog has not been read yet, so there is
    // nothing to look it up in.
    catalog.mdb = d->mdb;
    catalog.object_type = MDB_TABLE;
    catalog.table_pg = 2;
    qstrcpy(catalog.object_name, "MSysObjects");
    TablePtr catalogTable(mdb_read_table(&catalog));
    if (!catalogTable)
        return d->unreadable();
    if (!d->pagesPresent(catalogTable.get()))
        return d->truncated();
    catalogTable.reset();
    if (!mdb_read_catalog(d->mdb, MDB_TABLE))
        return d->unreadable();
    return success();
}

Status MdbReader::checkTable(const QString &table, const QList<Kind> &columns)
{
    auto t = d->openTable(table, columns);
    return t ? success() : Status::failure(t);
}

// Gives 0 for a table that cannot be opened as well as for an empty one, so it can serve as an
// estimate but not as a check.
qint64 MdbReader::declaredRows(const QString &table)
{
    auto t = d->openTable(table, {});
    return t ? qint64(t.value()->num_rows) : 0;
}

Status MdbReader::readTable(const QString &table, const QList<Kind> &columns,
                            const RowHandler &onRow)
{
    auto opened = d->openTable(table, columns);
    if (!opened)
        return Status::failure(opened);
    MdbTableDef *t = opened.value().get();
    std::vector<QByteArray> buffers(size_t(columns.size()), QByteArray(BindSize, '\0'));
    std::vector<int> lengths(size_t(columns.size()), 0);
    // The arrays share one block until data() detaches them, which gives each column memory of its
    // own. libmdb writes to these addresses at each fetch, so neither vector may be resized from
    // here on. libmdb counts columns from 1.
    for (int i = 0; i < columns.size(); ++i)
        mdb_bind_column(t, i + 1, buffers[size_t(i)].data(), &lengths[size_t(i)]);
    mdb_rewind_table(t);

    QList<QStringList> rows;
    qint64 read = 0;
    bool more = true;
    // Rows are fetched in batches with stderr turned away and handed over with it restored, so
    // messages the handler writes there are not lost. 1200 rows come as 512, 512 and 176.
    while (more) {
        rows.clear();
        {
            QuietStderr quiet;
            // The size is tested before the fetch; the other way round, a full batch would fetch
            // one more row and drop it.
            while (rows.size() < Batch && (more = mdb_fetch_row(t) != 0)) {
                QStringList values;
                for (int i = 0; i < columns.size(); ++i) {
                    const auto *col =
                        static_cast<MdbColumn *>(g_ptr_array_index(t->columns, guint(i)));
                    if (col->col_type == MDB_MEMO && !d->longValuePresent(col))
                        return d->truncated();
                    const int length = lengths[size_t(i)];
                    // From 262143 bytes on, a text counts as cut short and the read fails rather
                    // than pass on a part of it.
                    if (size_t(length) >= BindSize - 1)
                        return Status::failure(u"表 %1 中有一段文字太长，无法读取。"_s.arg(table));
                    // Decoded into a string of its own, since the next fetch overwrites the
                    // buffer.
                    values << QString::fromUtf8(buffers[size_t(i)].constData(), length);
                }
                rows.append(values);
            }
        }
        read += rows.size();
        for (const QStringList &values : rows) {
            // The first failure the handler returns ends the read and goes to the caller as it is;
            // the count below is then not compared.
            Status s = onRow(values);
            if (!s)
                return s;
        }
    }
    // A damaged page loses rows without a word from libmdb; the definition's count tells.
    const qint64 declared = qint64(t->num_rows);
    // A declared count of 0 is not held against the rows read. With 1000 declared and 990 read,
    // the call fails although the handler has already received those 990, so the caller has to
    // undo them.
    if (declared != 0 && declared != read)
        return Status::failure(
            u"表 %1 的定义写明有 %2 行，却读出了 %3 行，文件可能已损坏。"_s.arg(table)
                .arg(declared)
                .arg(read));
    return success();
}
