#pragma once

// The demo database grown to a large group's history, kept in a file under the build folder between runs
// (a million rentals take minutes to generate): 30 branches; `locacoes` rentals over 2024 and 2025 of
// locacoes / 4 asset-tagged items, each item rented four times and one rental in five still out; a holder
// for every five rentals, an eighth of them named "MARIA ..."; two invoices a rental, the first paid.
// The cache is keyed by the size and the contents of database/, so a changed script builds it again.

#include "bench/ItensDoBench.h"
#include "bench/Numeros.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "data/uDM.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <memory>

namespace bench {

// What the database folder holds, as a short text that changes with any of its files.
inline QString impressaoDosScripts()
{
    QStringList arquivos;
    for (QDirIterator it(SOLVENA_DATABASE_DIR, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        arquivos << it.next();
    arquivos.sort();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &arquivo : arquivos) {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) {
            hash.addData(arquivo.toUtf8());
            hash.addData(f.readAll());
        }
    }
    return QString::fromLatin1(hash.result().toHex().left(12));
}

// The rows, generated on the connection (a fresh database with database/ loaded).
inline void geraHistorico(db::Connection &c, int locacoes)
{
    const int itens = locacoes / 4;
    const int titulares = locacoes / 5;
    criaDigitos(c);
    acrescentaItensEmFiliais(c, 0);
    c.execute("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) SELECT U.idPessoa, F.idFilial "
              "FROM tbgFilial F CROSS JOIN segUsuario U WHERE U.nmLogin = 'admin' AND NOT EXISTS "
              "(SELECT 1 FROM segVisibilidadeFilial V WHERE V.idUsuario = U.idPessoa AND V.idFilial = "
              "F.idFilial)");
    c.execute("CREATE TABLE bnNumero (n INT NOT NULL PRIMARY KEY)");
    auto &banco = db::sqlite::embeddedBackend(c);
    banco.runSqlite(QString("WITH RECURSIVE s(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM s WHERE n < %1) "
                            "INSERT INTO bnNumero (n) SELECT n FROM s")
                        .arg(locacoes - 1),
                    {});
    const auto ultimo = [&](const QString &sql) { return c.query(sql).value(0, 0).toInt(); };
    const auto n = [](qint64 v) { return QString::number(v); };
    const qint64 pessoa0 = ultimo("SELECT ISNULL(MAX(idPessoa), 0) FROM tbgPessoa") + 1;
    c.execute("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica, dtCadastro) "
              "SELECT CASE n % 8 WHEN 0 THEN 'MARIA' WHEN 1 THEN 'JOSE' WHEN 2 THEN 'ANA' WHEN 3 THEN "
              "'ANTONIO' WHEN 4 THEN 'FRANCISCA' WHEN 5 THEN 'JOAO' WHEN 6 THEN 'LUCIA' ELSE 'CARLOS' END + "
              "' DA SILVA ' + RIGHT('000000' + CAST(n AS VARCHAR(7)), 7), 1, '2020-01-01' FROM bnNumero "
              "WHERE n < " +
              n(titulares) + " ORDER BY n");
    const qint64 contrato0 = ultimo("SELECT ISNULL(MAX(idContrato), 0) FROM cntContrato") + 1;
    c.execute("INSERT INTO cntContrato (cdContrato, idPessoa, idFilial, idStatus, dtAdesao) "
              "SELECT 500000 + N.n, " +
              n(pessoa0) +
              " + N.n, F.idFilial, 1, '2020-01-01' FROM bnNumero N "
              "INNER JOIN (SELECT idFilial, ROW_NUMBER() OVER (ORDER BY idFilial) - 1 AS k FROM tbgFilial) F "
              "ON F.k = N.n % 30 WHERE N.n < " +
              n(titulares) + " ORDER BY N.n");
    // Item i's last rental (k = 3) is still out unless i % 5 = 4: a fifth of the rentals.
    const qint64 item0 = ultimo("SELECT ISNULL(MAX(idItem), 0) FROM estItem") + 1;
    c.execute("INSERT INTO estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao, idTipoItem, "
              "idGrupo) SELECT 'CADEIRA ' + CAST(n % 12 AS VARCHAR(2)), 'BG-' + CAST(n AS VARCHAR(7)), 1, 1, "
              "39.90, 4, 27 FROM bnNumero WHERE n < " +
              n(itens) + " ORDER BY n");
    const qint64 itemLocal0 = ultimo("SELECT ISNULL(MAX(idItemLocal), 0) FROM estItemLocal") + 1;
    c.execute("INSERT INTO estItemLocal (idItem, idLocal, qtAtual) "
              "SELECT " +
              n(item0) +
              " + N.n, L.idLocal, CASE WHEN N.n % 5 = 4 THEN 1 ELSE 0 END FROM bnNumero N "
              "INNER JOIN (SELECT idLocal, ROW_NUMBER() OVER (ORDER BY idLocal) - 1 AS k FROM estLocal) L "
              "ON L.k = N.n % 30 WHERE N.n < " +
              n(itens) + " ORDER BY N.n");
    const qint64 movimento0 = ultimo("SELECT ISNULL(MAX(idMovimento), 0) FROM estMovimento") + 1;
    c.execute(
        "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento) "
        "SELECT " +
        n(itemLocal0) + " + n % " + n(itens) +
        ", 1, 1, 39.90, DATEADD(DAY, n % 730, '2024-01-01') FROM bnNumero ORDER BY n");
    const QString aberta = "(N.n / " + n(itens) + " = 3 AND N.n % " + n(itens) + " % 5 <> 4)";
    c.execute(
        "INSERT INTO slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade, "
        "dtPrevisaoDevolucao, dtDevolucao, vlCobrado, idPessoaSolicitante, idPessoaUtiliza, idUsuario) "
        "SELECT 1000000 + N.n, C.idContrato, L.idFilial, " +
        n(movimento0) +
        " + N.n, M.dtMovimento, DATEADD(MONTH, 1, M.dtMovimento), "
        "DATEADD(MONTH, 1, M.dtMovimento), CASE WHEN " +
        aberta +
        " THEN NULL ELSE DATEADD(DAY, 20, M.dtMovimento) END, 39.90, C.idPessoa, C.idPessoa, U.idPessoa "
        "FROM bnNumero N INNER JOIN estMovimento M ON M.idMovimento = " +
        n(movimento0) + " + N.n INNER JOIN cntContrato C ON C.idContrato = " + n(contrato0) + " + N.n % " +
        n(titulares) + " INNER JOIN estItemLocal IL ON IL.idItemLocal = " + n(itemLocal0) + " + N.n % " +
        n(itens) +
        " INNER JOIN estLocal L ON L.idLocal = IL.idLocal "
        "CROSS JOIN (SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin') U ORDER BY N.n");
    const qint64 locacao0 = ultimo("SELECT MIN(idLocacao) FROM slvLocacao WHERE cdLocacao >= 1000000");
    const qint64 fatura0 = ultimo("SELECT ISNULL(MAX(idFatura), 0) FROM cntFatura") + 1;
    c.execute("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, "
              "idPessoaBaixa, idFilialBaixa, idTipoFatura) "
              "SELECT L.idContrato, RIGHT(CONVERT(VARCHAR(10), DATEADD(MONTH, K.d, L.dtLocacao), 103), 7), "
              "DATEADD(MONTH, K.d, L.dtLocacao), "
              "CASE WHEN K.d = 0 THEN L.dtLocacao END, L.vlCobrado, CASE WHEN K.d = 0 THEN L.vlCobrado END, "
              "CASE WHEN K.d = 0 THEN L.idUsuario END, CASE WHEN K.d = 0 THEN L.idFilial END, 2 "
              "FROM slvLocacao L CROSS JOIN bnDigito K "
              "WHERE L.cdLocacao >= 1000000 AND K.d < 2 ORDER BY L.idLocacao, K.d");
    c.execute("INSERT INTO slvFaturaLocacao (idLocacao, idFatura) SELECT " + n(locacao0) + " + N.n, " +
              n(fatura0) + " + 2 * N.n + K.d FROM bnNumero N CROSS JOIN bnDigito K WHERE K.d < 2");
    banco.runSqlite("ANALYZE", {});
}

// The program on the grown database: the data module, the services object and a scripted interface.
struct HistoricoGrande
{
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::shared_ptr<InterfaceComVisualizacao> interface = std::make_shared<InterfaceComVisualizacao>();
    std::unique_ptr<TLocal> local;
    int locacoes = 0;

    explicit HistoricoGrande(int quantas) : locacoes(quantas)
    {
        const QString pasta =
            QString("%1/historico-%2-%3").arg(SOLVENA_BENCH_DATA_DIR).arg(quantas).arg(impressaoDosScripts());
        if (!QFile::exists(pasta + "/solvena.db"))
            gera(pasta);
        dm->AbreConexaoPadrao({}, "dbRerudovavid", pasta + "/solvena.db");
        DM = dm.get();
        local = std::make_unique<TLocal>(interface);
        Local = local.get();
        Local->DataBase = "dbRerudovavid";
        db::Connection &c = dm->ADOConnection1;
        local->idUsuario =
            c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt();
        local->nmLogin = "admin";
        local->idFilialUsuario = 1;
        local->dtServidor = QDateTime(QDate(2025, 12, 15), QTime(10, 30));
    }
    ~HistoricoGrande()
    {
        Local = nullptr;
        DM = nullptr;
    }

private:
    // Generated in a folder of its own, renamed into place when complete.
    void gera(const QString &pasta)
    {
        const QString obra = pasta + ".parcial";
        QDir(obra).removeRecursively();
        QDir().mkpath(obra);
        {
            TDM gerador;
            gerador.AbreConexaoPadrao({}, "dbRerudovavid", obra + "/solvena.db");
            db::sqlite::loadDatabase(gerador.ADOConnection1, SOLVENA_DATABASE_DIR);
            geraHistorico(gerador.ADOConnection1, locacoes);
        }
        QDir(pasta).removeRecursively();
        QDir().rename(obra, pasta);
    }
};

// One grown database at a time: the one of that size, opened (and generated when missing) on first use.
inline HistoricoGrande &historico(int locacoes)
{
    static std::unique_ptr<HistoricoGrande> aberto;
    if (!aberto || aberto->locacoes != locacoes) {
        aberto.reset();
        aberto = std::make_unique<HistoricoGrande>(locacoes);
    }
    return *aberto;
}

} // namespace bench
