/*
 * Tests the sale contract from the queries and text that feed it to the printed pages. Most tests
 * change demo rows with SQL, build the contract through a new form and compare the fields of its
 * single row; one test instead types, searches and prints in a visible form. Expected values
 * depend on the demo data and on the settings made in the fixture constructor, so a change to
 * either one moves the assertions. Updates must run before the contract is built, because the
 * returned dataset is a result already fetched.
 */
#include "controls/uDBGrid.h"
#include "operations/ufrmImpContratoVenda.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

// The sale contract on the demo sales 1 (Maria, contract 10231) and 2 (a private buyer), three open
// invoices of 49,90 each.
class ContratoDeVenda : public DemoDataModule
{
protected:
    // Puts the session in place before any form exists: user, login, clock, branch and the two
    // contract texts. The seller and the court are set here because the printing test looks for
    // both in the pages.
    ContratoDeVenda()
    {
        local->idUsuario = userId(connection(), "admin");
        local->nmLogin = "admin";
        local->dtServidor = fixedNow();
        local->idFilialComputador = branchId(connection(), "FILIAL CENTRO");
        local->Implantacao.vendedorContratoVenda = "VELDRONA FARMÁCIA LTDA, CNPJ 00.000.000/0001-00";
        local->Implantacao.foroContratoVenda = "GOIÂNIA - GO";
        // No test in this fixture adds an entry to noDialogo, so the contract is expected to be
        // built and printed without a scripted dialog answer.
        roteirizaDialogos(*interface, noDialogo);
    }

    // Reads the first column of the first row and turns an empty result into 0, so a sale number
    // that doesn't exist yields id 0 rather than an access to a missing row.
    int id(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = connection().query(sql, parametros);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }
    int idVenda(int cdVenda)
    {
        return id("SELECT idVenda FROM slvVenda WHERE cdVenda = :cd", {{"cd", cdVenda}});
    }

    // The contract's dataset row of the sale.
    db::Dataset contrato(int cdVenda)
    {
        // A new form on each call keeps nothing from an earlier query, so a test can update the
        // tables and call this again to see the effect.
        TfrmImpContratoVenda f;
        f.MontaContrato(idVenda(cdVenda));
        return f.qryVenda.dataset();
    }

    // Gives an empty string when nothing was printed, because back() on an empty list is
    // undefined; a contains() check then fails normally instead of crashing.
    QString ultimoRelatorio() const
    {
        return interface->relatorios.empty() ? QString() : interface->relatorios.back().paginasListadas;
    }

    RoteiroDeDialogos noDialogo;
};

} // namespace

// The cases pin the joints of the wording: singular and plural, "mil e cem" but "dois mil
// trezentos e", and "de reais" only after a round million, so 2000000 takes it and 1000001
// doesn't. With 0.15 the reais part disappears, yet a plain 0 still reads "zero reais".
TEST_F(ContratoDeVenda, ValorPorExtensoEmReaisECentavos)
{
    const struct
    {
        const char *valor, *extenso;
    } casos[] = {
        {"0", "zero reais"},
        {"1", "um real"},
        {"1.01", "um real e um centavo"},
        {"100", "cem reais"},
        {"101.50", "cento e um reais e cinquenta centavos"},
        {"1000", "mil reais"},
        {"1100", "mil e cem reais"},
        {"2345.67", "dois mil trezentos e quarenta e cinco reais e sessenta e sete centavos"},
        {"2000000", "dois milhões de reais"},
        {"1000001", "um milhão e um reais"},
        {"0.15", "quinze centavos"},
    };
    // The amount is pasted into the SQL as a literal and cast to two decimals, so the function
    // receives an exact decimal and no binary rounding can alter the cents.
    for (const auto &caso : casos)
        EXPECT_EQ(connection()
                      .query(QString("SELECT dbo.NExtenso(CAST(%1 AS DECIMAL(18,2))) AS t").arg(caso.valor))
                      .value(0, "t")
                      .toString(),
                  caso.extenso)
            << caso.valor;
}

// Null and empty differ here. A Null on the sale falls back to the person's document, while an
// empty string on the sale hides the person's value and prints "Não Informado". Eleven CPF digits
// come out punctuated: 52998224725 becomes 529.982.247-25.
TEST_F(ContratoDeVenda, RGECPFDaVendaOuDaPessoaSenaoNaoInformado)
{
    const int maria = id("SELECT idPessoaCompra FROM slvVenda WHERE cdVenda = 1");
    // The sale's RG and CPF, the person's, and what the contract prints.
    const struct
    {
        // The first four members are SQL fragments with their own quotes, which lets a case write
        // either NULL or ''; the last two are plain expected text.
        const char *rgVenda, *cpfVenda, *rgPessoa, *cpfPessoa, *rg, *cpf;
    } casos[] = {
        {"NULL", "NULL", "'1234567'", "'52998224725'", "1234567", "529.982.247-25"},
        {"''", "''", "'1234567'", "'52998224725'", "Não Informado", "Não Informado"},
        {"NULL", "NULL", "NULL", "NULL", "Não Informado", "Não Informado"},
        {"'998877'", "'11144477735'", "'1234567'", "'52998224725'", "998877", "111.444.777-35"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.rg);
        connection().execute(
            QString("UPDATE slvVenda SET rgSolicitante = %1, cpfSolicitante = %2 WHERE cdVenda = 1")
                .arg(caso.rgVenda, caso.cpfVenda));
        connection().execute(QString("UPDATE tbgPessoaFisica SET cdRG = %1, cdCPF = %2 WHERE idPessoa = :id")
                                 .arg(caso.rgPessoa, caso.cpfPessoa),
                             {{"id", maria}});
        const db::Dataset linha = contrato(1);
        // A missing document must not drop the sale from the result, nor may a join double it; the
        // assertion also stops the test before values are read from an absent row.
        ASSERT_EQ(linha.rowCount(), 1);
        EXPECT_EQ(linha.value(0, "cdRG").toString(), caso.rg);
        EXPECT_EQ(linha.value(0, "cdCPF").toString(), caso.cpf);
    }
}

// ISNULL keeps its first argument's length: the number (varchar(10)) and the CEP (char(9)) still print the
// whole "Não Informado", on SQL Server as here.
TEST_F(ContratoDeVenda, NumeroECEPAusentesSaoNaoInformadoPorInteiro)
{
    for (const char *ausente : {"NULL", "''"}) {
        SCOPED_TRACE(ausente);
        connection().execute(QString("UPDATE slvVenda SET nnEndereco = %1 WHERE cdVenda = 1").arg(ausente));
        // The CEP belongs to the street record, not to the sale, so it is reached through the
        // sale's street and the change applies to whatever else uses that street.
        connection().execute(QString("UPDATE tbgLogradouro SET cdCEP = %1 WHERE idLogradouro = "
                                     "(SELECT idLogradouro FROM slvVenda WHERE cdVenda = 1)")
                                 .arg(ausente));
        const db::Dataset linha = contrato(1);
        ASSERT_EQ(linha.rowCount(), 1);
        EXPECT_EQ(linha.value(0, "nnEndereco").toString(), "Não Informado");
        EXPECT_EQ(linha.value(0, "cdCEP").toString(), "Não Informado");
    }
}

// The placeholder name counts as no marital status, with or without trailing blanks, while a real
// name such as CASADA passes through. The profession is cleared in the same update to check its
// own fallback.
TEST_F(ContratoDeVenda, EstadoCivilNaoDefinidoComOuSemBrancosENaoInformado)
{
    const int maria = id("SELECT idPessoaCompra FROM slvVenda WHERE cdVenda = 1");
    for (const char *nome : {"-- Não Definido --", "-- Não Definido --  ", "CASADA"}) {
        // The update that follows takes its id from SCOPE_IDENTITY(), so no other insert may come
        // between the two statements.
        connection().execute("INSERT INTO tbgEstadoCivil (dsEstadoCivil) VALUES (:nome)", {{"nome", nome}});
        connection().execute(
            "UPDATE tbgPessoaFisica SET idEstadoCivil = SCOPE_IDENTITY(), idProfissao = NULL "
            "WHERE idPessoa = :id",
            {{"id", maria}});
        const db::Dataset linha = contrato(1);
        EXPECT_EQ(linha.value(0, "dsEstadoCivil").toString().trimmed(),
                  QString(nome) == "CASADA" ? "CASADA" : "Não Informado")
            << nome;
        EXPECT_EQ(linha.value(0, "nmProfissao").toString(), "Não Informado");
    }
}

// Count, value and due date must come from the invoices not marked deleted, with the earliest due
// one supplying the date. Three invoices give 14/02/2025; once the 02/2025 one is marked deleted,
// two remain and the date moves to 14/03/2025.
TEST_F(ContratoDeVenda, ParcelasDasFaturasNaoExcluidasAPrimeiraPeloVencimento)
{
    const int venda = idVenda(1);
    // The value 100 differs from the demo's 49,90, so the assertions show that the clause reads
    // the invoices as they stand now.
    connection().execute("UPDATE cntFatura SET vlFatura = 100 WHERE idFatura IN "
                         "(SELECT idFatura FROM slvFaturaVenda WHERE idVenda = :id)",
                         {{"id", venda}});
    db::Dataset linha = contrato(1);
    EXPECT_EQ(linha.value(0, "qtdFaturas").toInt(), 3);
    EXPECT_EQ(linha.value(0, "vlFatura").toDecimal(2).toString(), "100.00");
    EXPECT_EQ(linha.value(0, "dtVencimento").toDate(), QDate(2025, 2, 14));
    EXPECT_EQ(linha.value(0, "vlFaturaExtenso").toString(), "cem reais");
    // The first invoice deleted and relaunched at another value: the clause follows the live ones.
    connection().execute("UPDATE cntFatura SET flExcluida = 1 WHERE cdReferencia = '02/2025' AND idFatura IN "
                         "(SELECT idFatura FROM slvFaturaVenda WHERE idVenda = :id)",
                         {{"id", venda}});
    linha = contrato(1);
    EXPECT_EQ(linha.value(0, "qtdFaturas").toInt(), 2);
    EXPECT_EQ(linha.value(0, "dtVencimento").toDate(), QDate(2025, 3, 14));
}

// One form serves both sales, so anything left over from the first search or print would show up
// in the second. The same form then handles a search that finds nothing.
TEST_F(ContratoDeVenda, DuasVendasImpressasEmSeguidaUmaSemContrato)
{
    TfrmImpContratoVenda f;
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    for (const int cdVenda : {1, 2}) {
        digita(f.EdtLocaliza, QString::number(cdVenda));
        QTest::keyClick(f.EdtLocaliza, Qt::Key_Return);
        // Printing goes ahead only when the search left exactly one record, so the pages checked
        // next belong to the sale just typed.
        ASSERT_EQ(f.qry.recordCount(), 1);
        clica(f, "btnImprimir");
        const QString paginas = ultimoRelatorio();
        EXPECT_TRUE(paginas.contains("VENDA: " + QString::number(cdVenda))) << paginas.toStdString();
        // Both sales total 3 × 49,90 = 149,70, which is why one phrase fits both passes.
        EXPECT_TRUE(paginas.contains("cento e quarenta e nove reais e setenta centavos"));
        EXPECT_TRUE(paginas.contains("VELDRONA FARMÁCIA LTDA"));
        EXPECT_TRUE(paginas.contains("GOIÂNIA - GO"));
    }
    EXPECT_EQ(interface->relatorios.size(), 2u);
    EXPECT_TRUE(ultimoRelatorio().contains("ANTÔNIO SOUZA LIMA"));

    // Messages are counted from this point, so the check proves that the failed search added
    // exactly one. It must also empty the search field.
    const size_t antes = interface->mensagens.size();
    digita(f.EdtLocaliza, "NINGUÉM");
    QTest::keyClick(f.EdtLocaliza, Qt::Key_Return);
    ASSERT_EQ(interface->mensagens.size(), antes + 1);
    EXPECT_EQ(interface->mensagens.back().texto, "Nenhuma Locacao foi localizada!");
    EXPECT_TRUE(f.EdtLocaliza->text().isEmpty());
}

// A recorded charge wins; when it is Null the amount is quantity times price less the discount.
// The figures and the words are compared together because both must follow the same choice.
TEST_F(ContratoDeVenda, ValorCobradoGravadoSenaoQuantidadeVezesPrecoMenosDesconto)
{
    // Clearing sale 3 forces the calculation: 2 × 89,90 = 179,80, less 14,38, gives 165,42.
    connection().execute("UPDATE slvVenda SET vlCobrado = NULL WHERE cdVenda = 3");
    const struct
    {
        int cdVenda;
        const char *cobrado, *extenso;
    } casos[] = {
        {1, "149.70", "cento e quarenta e nove reais e setenta centavos"},          // written at the launch
        {3, "165.42", "cento e sessenta e cinco reais e quarenta e dois centavos"}, // 2 × 89,90 − 14,38
        {4, "312.50", "trezentos e doze reais e cinquenta centavos"},               // never written
    };
    for (const auto &caso : casos) {
        const db::Dataset linha = contrato(caso.cdVenda);
        EXPECT_EQ(linha.value(0, "vlCobrado").toDecimal(2).toString(), caso.cobrado) << caso.cdVenda;
        EXPECT_EQ(linha.value(0, "vlCobradoExtenso").toString(), caso.extenso) << caso.cdVenda;
    }
}

// Mixes the two kinds of absence in one row, an empty number with a Null CEP, so each field must
// fall back on its own.
TEST_F(ContratoDeVenda, NumeroECepAusentesNaoInformados)
{
    connection().execute("UPDATE slvVenda SET nnEndereco = '' WHERE cdVenda = 1");
    connection().execute("UPDATE tbgLogradouro SET cdCEP = NULL WHERE idLogradouro = "
                         "(SELECT idLogradouro FROM slvVenda WHERE cdVenda = 1)");
    const db::Dataset linha = contrato(1);
    EXPECT_EQ(linha.value(0, "nnEndereco").toString(), "Não Informado");
    EXPECT_EQ(linha.value(0, "cdCEP").toString(), "Não Informado");
}
