// Another program with a database open, for the tests that must see a file
// in use refused: opens DB the way the program does (write-ahead log), then
// holds it until its standard input closes.
//   sqlite_holder DB            an idle connection, as an open window leaves it
//   sqlite_holder DB reading    inside a read transaction
//   sqlite_holder DB writing    inside a write transaction
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(db, 5000);
    const char *mode = argc > 2 ? argv[2] : "";
    const char *sql = "PRAGMA journal_mode=WAL; SELECT count(*) FROM sqlite_master;";
    if (std::strcmp(mode, "reading") == 0)
        sql = "PRAGMA journal_mode=WAL; BEGIN; SELECT count(*) FROM sqlite_master;";
    else if (std::strcmp(mode, "writing") == 0)
        sql = "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE; CREATE TABLE holder_work (x);";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    sqlite3_close(db);
    return 0;
}
