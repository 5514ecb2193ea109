/*
 * Runs the start-up against real files in a temporary folder and checks what it leaves behind: the
 * global DM, the messages shown and the database files. Apart from the title test, each test first
 * builds an Implantacao, whose environment variables steer createDataModule, then passes a
 * scripted interface that keeps the messages in mensagens. A start that succeeds is paired with
 * destroyDataModule, because DM belongs to the whole process and later tests create it again. A
 * start that fails must leave DM null, so nothing is left to destroy.
 */
#include "app/Startup.h"
#include "data/uDM.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

TEST(Startup, TheApplicationIsTitledSolvena)
{
    app::configureApplication(*qApp);
    EXPECT_EQ(QApplication::applicationName(), "Solvena");
    EXPECT_EQ(QApplication::applicationDisplayName(), "Solvena");
}

namespace {

// Points the start-up at a deployment file and a settings folder of the test's own.
struct Implantacao
{
    // Members are destroyed after the destructor's body, so the variables are unset before the
    // folder and its files are deleted.
    QTemporaryDir pasta;
    explicit Implantacao(const QByteArray &conteudo)
    {
        QFile arquivo(pasta.filePath("solvena.ini"));
        arquivo.open(QIODevice::WriteOnly);
        arquivo.write(conteudo);
        // Closing flushes the buffer, so the start-up finds the whole text when it opens the file
        // by name.
        arquivo.close();
        // The environment is shared by the whole process, so only one Implantacao may be alive at
        // a time, and it must exist before createDataModule is called.
        qputenv("SOLVENA_SETTINGS", arquivo.fileName().toUtf8());
        qputenv("SOLVENA_COMMON_APPDATA", pasta.path().toUtf8());
    }
    ~Implantacao()
    {
        qunsetenv("SOLVENA_SETTINGS");
        qunsetenv("SOLVENA_COMMON_APPDATA");
    }
};

} // namespace

TEST(Startup, ConnectionFailureShowsTheErrorAndLeavesNoDataModule)
{
    // Naming a server takes the start-up down the connecting path; with an empty file, as in the
    // next test, it builds the embedded demo instead.
    Implantacao implantacao("[Banco]\nServidor=10.255.255.1\\\\SOLVENA,19800\n");
    testsupport::InterfaceRoteirizada interface;
    EXPECT_FALSE(app::createDataModule(interface));
    EXPECT_EQ(DM, nullptr);
    ASSERT_EQ(interface.mensagens.size(), 1u);
    EXPECT_EQ(interface.mensagens[0].icone, IconeMensagem::Erro);
    EXPECT_EQ(interface.mensagens[0].titulo, "Solvena");
}

TEST(Startup, WithoutAServerTheDemoDatabaseIsBuiltInTheSettingsFolderOnce)
{
    Implantacao implantacao("");
    // Fixes the admin's password, so the message can be compared as a whole text.
    qputenv("SOLVENA_DEMO_PASSWORD", "Primeira#1");
    testsupport::InterfaceRoteirizada interface;
    ASSERT_TRUE(app::createDataModule(interface));
    qunsetenv("SOLVENA_DEMO_PASSWORD");
    ASSERT_EQ(interface.mensagens.size(), 1u);
    EXPECT_EQ(interface.mensagens[0].texto,
              "Foi criado o banco de dados de demonstração.\r\rLogin: admin\r"
              "Senha: Primeira#1\r\rAnote a senha: ela não será exibida novamente.");
    EXPECT_TRUE(DM->ADOConnection1.isOpen());
    EXPECT_EQ(DM->ADOConnection1.query("SELECT COUNT(*) AS n FROM segUsuario WHERE nmLogin = 'admin'")
                  .value(0, "n")
                  .toInt(),
              1);
    // The module is closed before the second start, which must then find the database on disk
    // rather than one still open.
    app::destroyDataModule();
    EXPECT_TRUE(QFile::exists(implantacao.pasta.filePath("Rerudovavid/Solvena/Solvena.db")));

    interface.mensagens.clear();
    ASSERT_TRUE(app::createDataModule(interface));
    // No message means the existing file was used as it was: a second creation would announce a
    // login and password again.
    EXPECT_TRUE(interface.mensagens.empty());
    app::destroyDataModule();
}

namespace {

// Gives an empty array when the file cannot be opened, as with a folder or a missing file.
QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Creates or truncates the file, so empty bytes leave a file of zero length. The bytes are on disk
// on return, since QFile closes when it goes out of scope.
void grava(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

} // namespace

// A file that is no database, a folder in its place, or a file another program holds locked: one message,
// the start-up ends, and the file is as it was.
TEST(Startup, AnEmbeddedFileThatCannotBeReadEndsTheStartUpAndIsKept)
{
    struct Caso
    {
        const char *nome;
        std::function<void(const QString &)> prepara;
        QString motivo;
    };
    // Lives outside the cases because the lock must outlast the lambda that takes it: it is held
    // while the start-up runs and released at the end of the round.
    sqlite3 *trava = nullptr;
    const Caso casos[] = {
        {"corrupt", [](const QString &f) { grava(f, QByteArray(8192, 'x')); }, "file is not a database"},
        {"folder", [](const QString &f) { QDir().mkpath(f); }, "unable to open database file"},
        {"locked",
         [&trava](const QString &f) {
             sqlite3_open(QFile::encodeName(f).constData(), &trava);
             // The table is committed on its own, then the exclusive transaction is left open with
             // its row uncommitted, which keeps other connections out of the file.
             sqlite3_exec(trava, "CREATE TABLE t (x); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);", nullptr,
                          nullptr, nullptr);
         },
         "Lock request time out period exceeded."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new folder in each round, so no case sees the files of the one before.
        Implantacao implantacao("");
        const QString pasta = implantacao.pasta.filePath("Rerudovavid/Solvena/");
        QDir().mkpath(pasta);
        c.prepara(pasta + "Solvena.db");
        // For the folder case this is empty before and after, so there it is the directory listing
        // that shows nothing was replaced.
        const QByteArray antes = conteudo(pasta + "Solvena.db");
        // Taken after the preparation, so whatever that left beside the database counts as already
        // there, and only the start-up's own additions or removals make a difference.
        const QStringList arquivos = QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        testsupport::InterfaceRoteirizada interface;
        EXPECT_FALSE(app::createDataModule(interface));
        EXPECT_EQ(DM, nullptr);
        ASSERT_EQ(interface.mensagens.size(), 1u);
        EXPECT_EQ(interface.mensagens[0].icone, IconeMensagem::Erro);
        EXPECT_TRUE(interface.mensagens[0].texto.startsWith(
            "Não foi possível usar o banco de dados embutido " + pasta + "Solvena.db.\r"));
        EXPECT_TRUE(interface.mensagens[0].texto.endsWith(c.motivo))
            << interface.mensagens[0].texto.toStdString();
        EXPECT_EQ(conteudo(pasta + "Solvena.db"), antes);
        EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), arquivos);
        // Closing rolls the open transaction back and frees the file before the temporary folder
        // is removed.
        if (trava)
            sqlite3_close(trava);
        trava = nullptr;
    }
}

// A main file without tables, beside a sibling database that holds data: both are moved aside with their
// contents, the demo is built in their place, and the message names each move.
TEST(Startup, AnEmbeddedFileWithoutTablesIsMovedAsideNeverDeleted)
{
    Implantacao implantacao("");
    const QString pasta = implantacao.pasta.filePath("Rerudovavid/Solvena/");
    QDir().mkpath(pasta);
    // SQLite takes a file of zero length as a valid database with no tables, unlike the corrupt
    // file of the test above.
    grava(pasta + "Solvena.db", "");
    {
        sqlite3 *irmao = nullptr;
        sqlite3_open(QFile::encodeName(pasta + "dbFolha.db").constData(), &irmao);
        sqlite3_exec(irmao, "CREATE TABLE guardada (x); INSERT INTO guardada VALUES (42);", nullptr, nullptr,
                     nullptr);
        // Closed before the start-up runs, so the sibling is complete on disk and not locked when
        // it is moved.
        sqlite3_close(irmao);
    }
    const QByteArray folha = conteudo(pasta + "dbFolha.db");
    testsupport::InterfaceRoteirizada interface;
    ASSERT_TRUE(app::createDataModule(interface));
    app::destroyDataModule();
    ASSERT_EQ(interface.mensagens.size(), 1u);
    const QString texto = interface.mensagens[0].texto;
    EXPECT_TRUE(texto.contains(pasta + "Solvena.db -> " + pasta + "Solvena.db.antigo-"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(pasta + "dbFolha.db -> " + pasta + "dbFolha.db.antigo-"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("Foi criado o banco de dados de demonstração."));
    // The name must end in a digit, so a companion file with a further suffix, such as "-wal", is
    // not counted as a second copy.
    const QStringList guardados = QDir(pasta).entryList({"dbFolha.db.antigo-[0-9]*[0-9]"});
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_EQ(conteudo(pasta + guardados[0]), folha);
    EXPECT_EQ(QDir(pasta).entryList({"Solvena.db.antigo-[0-9]*[0-9]"}).size(), 1);
}

// The login's connection reuses the embedded database the start opened, and opens another one afresh.
TEST(Startup, TheLoginKeepsTheEmbeddedDatabaseTheStartOpened)
{
    Implantacao implantacao("");
    auto interface = std::make_shared<testsupport::InterfaceRoteirizada>();
    ASSERT_TRUE(app::createDataModule(*interface));
    {
        TLocal local(interface);
        Local = &local;
        // The backend's address serves as its identity: the same pointer after ConectaBD means the
        // open database was kept.
        const db::Backend *daPartida = DM->ADOConnection1.backend();
        QString erro;
        EXPECT_TRUE(local.ConectaBD(erro)) << erro.toStdString();
        EXPECT_EQ(DM->ADOConnection1.backend(), daPartida);

        // Only the database name changes, which is enough to need another backend and a file of
        // its own, dbOutro.db.
        local.DataBase = "dbOutro";
        EXPECT_TRUE(local.ConectaBD(erro)) << erro.toStdString();
        EXPECT_NE(DM->ADOConnection1.backend(), daPartida);
        EXPECT_TRUE(QFile::exists(implantacao.pasta.filePath("Rerudovavid/Solvena/dbOutro.db")));
        // Local points at an object on this block's stack, so it is cleared before that object
        // goes.
        Local = nullptr;
    }
    app::destroyDataModule();
}
