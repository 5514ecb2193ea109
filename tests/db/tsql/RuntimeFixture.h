#pragma once

#include "db/tsql/Runtime.h"

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// An in-memory SQLite database with the T-SQL runtime registered and the clock fixed.
class RuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        clock_.fix(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250)));
        db::tsql::registerRuntime(db_, clock_);
    }
    void TearDown() override { sqlite3_close(db_); }

    // The first column of the first row as text ("NULL" for NULL), or "error: <message>".
    QString eval(const QString &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            return "error: " + QString::fromUtf8(sqlite3_errmsg(db_));
        QString result = "no row";
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            result =
                sqlite3_column_type(statement, 0) == SQLITE_NULL
                    ? "NULL"
                    : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        } else if (rc != SQLITE_DONE) {
            result = "error: " + QString::fromUtf8(sqlite3_errmsg(db_));
        }
        sqlite3_finalize(statement);
        return result;
    }

    // Every row's columns joined with '|', rows joined with ','.
    QString rows(const QString &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            return "error: " + QString::fromUtf8(sqlite3_errmsg(db_));
        QStringList all;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                columns << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
            all << columns.join('|');
        }
        sqlite3_finalize(statement);
        return all.join(',');
    }

    void exec(const QString &sql)
    {
        char *message = nullptr;
        const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    struct Case
    {
        const char *sql;
        const char *expected;
    };
    // Runs `SELECT <expression>` for each case.
    void expectAll(std::initializer_list<Case> cases)
    {
        for (const auto &c : cases)
            EXPECT_EQ(eval(QString("SELECT ") + QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected))
                << c.sql;
    }

    sqlite3 *db_ = nullptr;
    db::tsql::Clock clock_;
};
