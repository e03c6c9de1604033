#pragma once

#include "storage/MdbWorker.h"
#include "storage/mdb/MdbChild.h"

#include <QTest>
#include <QThread>

// A test program that copies Access files is its own reading child, as the program is. With
// QIVTESK_TEST_WORKER set to "hang" that child hangs instead of reading, so tests can show what
// the parent does then.
inline int runTestMdbWorker(int argc, char **argv)
{
    if (qgetenv("QIVTESK_TEST_WORKER") == "hang") {
        for (;;)
            QThread::sleep(1);
    }
    return MdbWorker::run(argc, argv);
}

#define QIVTESK_TEST_MAIN_WITH_MDB_WORKER(TestObject, Application)                                 \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        if (MdbWorker::requested(argc, argv))                                                      \
            return runTestMdbWorker(argc, argv);                                                   \
        Application app(argc, argv);                                                               \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
