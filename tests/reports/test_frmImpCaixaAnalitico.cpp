/*
 * Exercises the two cash reports, TfrmImpCaixaAnaliticoSolv by user and
 * TfrmImpCaixaAnaliticoFilial by branch, against the demo's settlements of 14/03/2025.
 * CaixaDaDemonstracao fills the session and holds the shared helpers; the fixtures derived from it
 * own a form, or leave each test to build one after granting operation codes. A test sets filters,
 * runs the preview and compares the form's datasets, as text, with figures that follow from a
 * handful of invoices. Several tests first change rows in the database, and the form picks these
 * up at the next preview, whereas its lists need a new form.
 */
#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "reports/ufrmImpCaixaAnaliticoFilial.h"
#include "reports/ufrmImpCaixaAnaliticoSolv.h"
#include "tests/reports/LinhasDoConjunto.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

using namespace testsupport;

namespace {

// The demo's cash of 14/03/2025 (see database/demo/caixa.sql), seen by the administrator.
class CaixaDaDemonstracao : public DemoDataModule
{
protected:
    // This runs before the members of a derived fixture are constructed, so their forms find the
    // user, the branch and the server time already set. Tests that change the session must do so
    // before they build a form of their own.
    CaixaDaDemonstracao()
    {
        QApplication::setApplicationDisplayName("Solvena");
        local->Nome = "MARIANA COSTA DE OLIVEIRA";
        local->Versao = "1.0.7.6";
        local->Copyright = "Copyright © NUSO";
        local->idUsuario = userId(connection(), "admin");
        local->idFilialUsuario = branchId(connection(), "FILIAL CENTRO");
        local->dtServidor = fixedNow();
    }

    // Shows the form and waits until its window is active, as the focus checks need. It is a
    // template so that it takes either form type.
    template <class Formulario> void mostra(Formulario &f)
    {
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    // Gives an empty text when there is no report, so a failed preview shows up as a failed
    // comparison and not as an access to an empty list.
    QString ultimoRelatorio() const
    {
        return interface->relatorios.empty() ? QString() : interface->relatorios.back().paginasListadas;
    }

    // Finds an invoice by the number of its contract and its month of reference. The text "Venda"
    // searches the sales and any other text the rentals.
    int idFatura(const QString &tipo, int numero, const QString &referencia)
    {
        // Both statements use the aliases F, X and V in the same way, so the condition on the
        // reference can be appended to either.
        const QString sql =
            tipo == "Venda"
                ? "SELECT F.idFatura FROM cntFatura F INNER JOIN slvFaturaVenda X ON X.idFatura = "
                  "F.idFatura INNER JOIN slvVenda V ON V.idVenda = X.idVenda WHERE V.cdVenda = :n"
                : "SELECT F.idFatura FROM cntFatura F INNER JOIN slvFaturaLocacao X ON X.idFatura = "
                  "F.idFatura INNER JOIN slvLocacao V ON V.idLocacao = X.idLocacao "
                  "WHERE V.cdLocacao = :n";
        return int(connection()
                       .query(sql + " AND F.cdReferencia = :r", {{"n", numero}, {"r", referencia}})
                       .value(0, 0)
                       .toInt());
    }

    // Each case from the filters that prepara sets: its message after "&Visualiza", the focus on its
    // control, and no statement run nor report shown.
    using CasoDeMensagem = std::pair<std::function<void()>, std::pair<const char *, QWidget *>>;
    // Checks that bad filters stop the form before it queries. The form must not have had a
    // successful preview yet, or relatorio would already be open.
    void confereMensagens(QWidget &f, const db::Query &relatorio, const std::function<void()> &prepara,
                          const std::vector<CasoDeMensagem> &casos)
    {
        for (const auto &[preparaCaso, esperado] : casos) {
            SCOPED_TRACE(esperado.first);
            interface->mensagens.clear();
            // The valid filters come first and the case then spoils one of them, so what the case
            // before spoiled does not add a message. The list was cleared earlier, so a message
            // raised while typing would be counted too.
            prepara();
            preparaCaso();
            clica(f, "btnVisualiza");
            ASSERT_EQ(interface->mensagens.size(), 1u);
            EXPECT_EQ(interface->mensagens[0].texto, esperado.first);
            EXPECT_EQ(QApplication::focusWidget(), esperado.second);
            EXPECT_FALSE(relatorio.isOpen());
        }
        EXPECT_TRUE(interface->relatorios.empty());
    }

    // A new payment of the invoice at its settlement time, with one document of the form and value.
    void pagamentoComDocumento(int fatura, int forma, double valor)
    {
        // Date and user are copied from the invoice, so the payment agrees with its settlement.
        // The invoice must exist and be settled: without a row to copy, nothing is inserted and
        // the next statement picks up another payment.
        connection().execute("INSERT INTO tbgPagamento (dtPagamento, vlPagamento, idUsuario) "
                             "SELECT dtPago, :v, idPessoaBaixa FROM cntFatura WHERE idFatura = :f",
                             {{"v", valor}, {"f", fatura}});
        // Takes the highest key as that of the row just inserted, which holds while keys grow and
        // nothing else inserts in between.
        const int pagamento =
            int(connection().query("SELECT MAX(idPagamento) FROM tbgPagamento").value(0, 0).toInt());
        connection().execute("INSERT INTO tbgPagamentoDoc (idPagamento, idFormaPagamento, vlPagamento) "
                             "VALUES (:p, :forma, :v)",
                             {{"p", pagamento}, {"forma", forma}, {"v", valor}});
        // This link is what ties the payment to the invoice. An invoice may have several payments
        // and a payment several invoices, and the tests below use both.
        connection().execute("INSERT INTO tbgFaturaPagamento (idFatura, idPagamento) VALUES (:f, :p)",
                             {{"f", fatura}, {"p", pagamento}});
    }
};

// The report by user with its form already on screen. The period is left at the day of the demo
// unless a test types another.
class CaixaPorUsuario : public CaixaDaDemonstracao
{
protected:
    CaixaPorUsuario() { mostra(f); }

    void marcaTodosOsUsuarios()
    {
        // The box toggles, so a checked one is cleared first. The last click then always goes from
        // unchecked to checked and marks the users again, even those unmarked one by one.
        if (f.ChbMarcaDesmarcaUsuarios->isChecked())
            f.ChbMarcaDesmarcaUsuarios->click();
        f.ChbMarcaDesmarcaUsuarios->click();
    }

    void visualizaODia()
    {
        marcaTodosOsUsuarios();
        clica(f, "btnVisualiza");
    }

    // soma is what was settled in that way. pgmt, filled on the cash rows, is the part covered by
    // documents: in the demo, 309.6 of rentals with 90 of them paid by card.
    std::string formasDeRecebimento() const
    {
        return linhas(f.qryResumoTipoPagamento, {"nmTipoFatura", "Tipo", "soma", "pgmt"});
    }

    TfrmImpCaixaAnaliticoSolv f;
};

// Covers the form as first shown and then one complete preview, with the figures that the later
// tests vary.
TEST_F(CaixaPorUsuario, ODiaDaDemonstracaoPorUsuarioComDocumentosEFormasDeRecebimento)
{
    EXPECT_EQ(f.EdtDtIni->text(), "14/03/2025");
    EXPECT_EQ(f.EdtDtFim->text(), "14/03/2025");
    EXPECT_TRUE(f.EdtDtFim->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f.EdtDtIni);
    EXPECT_TRUE(f.PnlLateral->isHidden());
    EXPECT_EQ(f.BtnFiltrosOpcionais->text(), ">");
    EXPECT_EQ(f.cmbFilialAdministrativaDoUsuario->itemText(0), "-- TODAS AS FILIAIS ADMINISTRATIVAS --");
    // The entry for all and three branches. The checklist of contract branches has no entry for
    // all, hence 3.
    EXPECT_EQ(f.cmbFilialDoUsuario->count(), 4);
    EXPECT_EQ(f.cmbCidadeReside->itemText(0), "-- TODAS AS CIDADES --");
    EXPECT_EQ(f.clbFiliaisDosContratos->count(), 3);
    // An ASSERT, because items 0 and 3 are dereferenced below.
    ASSERT_EQ(f.LsvUsuarios->topLevelItemCount(), 4);
    // The list shows logins in capitals, while the report's dataset keeps them as stored, such as
    // admin.
    EXPECT_EQ(f.LsvUsuarios->topLevelItem(0)->text(0), "ADMIN");
    EXPECT_EQ(f.LsvUsuarios->topLevelItem(0)->text(1), "MARIANA COSTA DE OLIVEIRA");
    EXPECT_EQ(f.LsvUsuarios->topLevelItem(3)->text(0), "RAFAEL.BARBOSA");

    visualizaODia();
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    const RelatorioVisualizado &visto = interface->relatorios[0];
    EXPECT_EQ(visto.titulo, "Caixa Analítico");
    EXPECT_EQ(visto.rotulosDasExportacoes(), QStringList({"PDF", "RTF", "XLSX"}));
    // Six settled invoices, ordered by login. The rentals add up to 39.9 + 19.9 + 3 x 89.9 = 329.5
    // and the sale to 49.9, the totals that the summaries below must give.
    EXPECT_EQ(
        linhas(f.qryRelatorio, {"nmLogin", "Cod", "TipoBaixa", "cdReferencia", "vlPago"}),
        "admin|3|Locação|04/2025|39.9\nadmin|2|Venda|04/2025|49.9\nbaixa.boleto|5|Locação|04/2025|19.9\n"
        "rafael.barbosa|4|Locação|04/2025|89.9\nrafael.barbosa|4|Locação|05/2025|89.9\n"
        "rafael.barbosa|4|Locação|06/2025|89.9");
    // The card document paid three invoices of rental 4: listed once for the rental.
    EXPECT_EQ(linhas(f.qryDocumentoUsuario, {"nmLogin", "nmFormaPagamento", "vlPagamento", "Cod"}),
              "rafael.barbosa|Cartão de Crédito|90|4");
    EXPECT_EQ(linhas(f.ResumoServico, {"TipoBaixa", "Qtd", "Total"}), "Locação|5|329.5\nVenda|1|49.9");
    EXPECT_EQ(linhas(f.qryDocumentosGeral, {"nmFormaPagamento", "nmTipoFatura", "Qtd", "vlPagamento"}),
              "Cartão de Crédito|LOCAÇÃO|1|90");
    // The 19.9 settled by baixa.boleto counts as Boleto. The other rentals, 329.5 - 19.9 = 309.6,
    // stand under Espécie before the 90 of the card is taken off.
    EXPECT_EQ(formasDeRecebimento(), "LOCAÇÃO|Boleto|19.9|0\nLOCAÇÃO|Cartão de Crédito|90|0\n"
                                     "LOCAÇÃO|Espécie|309.6|90\nVENDA|Espécie|49.9|0");
    // R$ 289,40 equals the 329,50 and 49,90 settled less the 90,00 of the card.
    for (const char *texto :
         {"\"Período: 14/03/2025 a 14/03/2025\"", "\"Total em espécie (recebido menos documentos)\"",
          "R$ 289,40", "Filial do usuário: -- TODAS AS FILIAIS --"})
        EXPECT_TRUE(ultimoRelatorio().contains(texto)) << texto;
}

TEST_F(CaixaPorUsuario, DocumentosDeUmPagamentoDeTresFaturasDivididosPorElas)
{
    // Only two of rental 4's three invoices fall in the period: 30,00 of the 90,00 card for each.
    connection().execute("UPDATE cntFatura SET dtPago = '2025-03-15 08:00:00' WHERE idFatura = :f",
                         {{"f", idFatura("Locação", 4, "06/2025")}});
    visualizaODia();
    // Cash loses the invoice moved out, 309.6 - 89.9 = 219.7, and its documents are two shares of
    // 30. The card row still shows the document's full 90.
    EXPECT_EQ(formasDeRecebimento(), "LOCAÇÃO|Boleto|19.9|0\nLOCAÇÃO|Cartão de Crédito|90|0\n"
                                     "LOCAÇÃO|Espécie|219.7|60\nVENDA|Espécie|49.9|0");
}

TEST_F(CaixaPorUsuario, FaturaComDoisPagamentosContaUmaVez)
{
    // Rental 3's April invoice gets a second payment with a 10,00 cheque.
    pagamentoComDocumento(idFatura("Locação", 3, "04/2025"), 1, 10.00);
    visualizaODia();
    // Cash must stay at 309.6: joining the invoice once per payment would add it twice. The
    // documents grow from 90 to 100 by the cheque.
    EXPECT_EQ(formasDeRecebimento(), "LOCAÇÃO|Boleto|19.9|0\nLOCAÇÃO|Cartão de Crédito|90|0\n"
                                     "LOCAÇÃO|Cheque|10|0\nLOCAÇÃO|Espécie|309.6|100\nVENDA|Espécie|49.9|0");
    EXPECT_EQ(linhas(f.ResumoServico, {"TipoBaixa", "Qtd", "Total"}), "Locação|5|329.5\nVenda|1|49.9");
}

// The way of receipt is not stored with the invoice. It follows from which service-user column of
// the branches names the user who settled it, here baixa.boleto for rental 5.
TEST_F(CaixaPorUsuario, ModoDeRecebimentoPeloUsuarioDeServicoDaFilial)
{
    const int boleto = userId(connection(), "baixa.boleto");
    const int fatura = idFatura("Locação", 5, "04/2025");
    struct Caso
    {
        const char *nome;
        const char *colunas; // the service-user columns of FILIAL SÃO CRISTÓVÃO, besides CENTRO's slip
        bool semBoletoNoCentro;
        const char *cobranca; // the paid charge of the invoice, if any
        const char *tipo;
    };
    // In the first case the same user stands in two columns, of different branches, and the slip
    // wins over the debit. The recurrence column needs a paid charge as well: the table that holds
    // it decides between Recorrência and Link/Cartão, and without one the type is empty.
    const Caso casos[] = {
        {"boleto vence débito", "idUsuarioBaixaDebito", false, nullptr, "Boleto"},
        {"débito", "idUsuarioBaixaDebito", true, nullptr, "Débito"},
        {"recorrência paga", "idUsuarioBaixaRecorrencia", true, "cntFaturaRecorrencia", "Recorrência"},
        {"link pago", "idUsuarioBaixaRecorrencia", true, "cntFaturaVendaDireta", "Link/Cartão"},
        {"recorrência sem cobrança paga", "idUsuarioBaixaRecorrencia", true, nullptr, ""},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The cases share one database, so the columns and the charges left by the case before are
        // cleared first.
        connection().execute(
            "UPDATE tbgFilial SET idUsuarioBaixaDebito = NULL, idUsuarioBaixaRecorrencia = NULL");
        connection().execute("DELETE FROM cntFaturaRecorrencia");
        connection().execute("DELETE FROM cntFaturaVendaDireta");
        // A column name cannot be a bound parameter, so it is put into the text; the user's key is
        // still bound.
        connection().execute(
            QString("UPDATE tbgFilial SET %1 = :u WHERE nmFilial = 'FILIAL SÃO CRISTÓVÃO'").arg(caso.colunas),
            {{"u", boleto}});
        // A default db::Value writes NULL, which takes the slip user away from FILIAL CENTRO.
        connection().execute(
            "UPDATE tbgFilial SET idUsuarioBaixaBoleto = :u WHERE nmFilial = 'FILIAL CENTRO'",
            {{"u", caso.semBoletoNoCentro ? db::Value() : db::Value(boleto)}});
        if (caso.cobranca) {
            connection().execute(
                QString("INSERT INTO %1 (idFatura, dtPago) VALUES (:f, '2025-03-14 07:30:00')")
                    .arg(caso.cobranca),
                {{"f", fatura}});
        }
        // The result is split into rows and compared by whole row, so a longer row that merely
        // contains the expected text does not pass.
        visualizaODia();
        // Rental 5's April invoice is the only one of 19,90.
        EXPECT_TRUE(QString::fromStdString(formasDeRecebimento())
                        .split('\n')
                        .contains(QString("LOCAÇÃO|%1|19.9|0").arg(caso.tipo)))
            << formasDeRecebimento();
    }
}

TEST_F(CaixaPorUsuario, VendaRestringeTodosOsConjuntos)
{
    // The card is the demo's sole document and belongs to a rental. Without this cheque the
    // document datasets would be empty for sales, and the filter would prove nothing.
    pagamentoComDocumento(idFatura("Venda", 2, "04/2025"), 1, 20.00);
    f.rgTipo->setItemIndex(1);
    EXPECT_EQ(f.rgTipo->textoSelecionado(), "Venda ");
    visualizaODia();
    EXPECT_EQ(linhas(f.qryRelatorio, {"nmLogin", "Cod", "TipoBaixa"}), "admin|2|Venda");
    EXPECT_EQ(linhas(f.qryDocumentoUsuario, {"nmFormaPagamento", "vlPagamento", "Cod"}), "Cheque|20|2");
    EXPECT_EQ(linhas(f.ResumoTipoUsuario, {"TipoBaixa", "Qtd"}), "Venda|1");
    EXPECT_EQ(linhas(f.ResumoServico, {"TipoBaixa", "Total"}), "Venda|49.9");
    EXPECT_EQ(linhas(f.qryDocumentosGeral, {"nmFormaPagamento", "nmTipoFatura", "vlPagamento"}),
              "Cheque|VENDA|20");
    // The 20 of the cheque appears as its own row and as the documents of the 49.9 in cash; the
    // card of the rental is gone from both.
    EXPECT_EQ(formasDeRecebimento(), "VENDA|Cheque|20|0\nVENDA|Espécie|49.9|20");

    // The users are still marked from the run before, so a plain click is enough.
    f.rgTipo->setItemIndex(2);
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.ResumoServico, {"TipoBaixa", "Total"}), "Locação|329.5");
}

// The dataset's columns and cells as text, to compare two datasets whole.
std::string conteudo(const db::Dataset &dados)
{
    // This local list hides the function linhas inside this body.
    QStringList linhas;
    // The type and the scale go into the heading, so two columns with equal values but another
    // precision still differ.
    for (const db::Column &coluna : dados.columns())
        linhas << QString("%1 %2 %3").arg(coluna.name).arg(int(coluna.type)).arg(coluna.scale);
    for (int linha = 0; linha < dados.rowCount(); ++linha) {
        QStringList valores;
        // Null gets its own marker, so that it is not taken for an empty text.
        for (const db::Value &valor : dados.row(linha))
            valores << (valor.isNull() ? "<nulo>" : valor.toString());
        linhas << valores.join('|');
    }
    return linhas.join('\n').toStdString();
}

// The totals come from the report's own invoices and are what the view grouped gives, column types too:
// in key order, an invoice without value left out of its settler's sum, and a settler whose only invoice
// has none totalling null.
TEST_F(CaixaPorUsuario, TotaisSaoOsDaVisaoAgrupada)
{
    // Key 0 stands for no invoice, so the first pass changes nothing. Values set to null are not
    // restored, so the third pass runs with two invoices without value.
    const std::pair<const char *, int> casos[] = {
        {"o dia da demonstração", 0},
        {"fatura sem valor", idFatura("Locação", 5, "04/2025")},
        {"uma de três sem valor", idFatura("Locação", 4, "05/2025")},
    };
    for (const auto &[nome, semValor] : casos) {
        SCOPED_TRACE(nome);
        connection().execute("UPDATE cntFatura SET vlPago = NULL WHERE idFatura = :f", {{"f", semValor}});
        visualizaODia();
        // ClausulaIn adds the user keys here while it writes the condition, and both statements
        // below use them. It reads idUsuariosDaBaixa, which is why the preview has to come first.
        db::Params parametros;
        const QString doDia =
            " FROM vwCaixaAnaliticoSolvena C WHERE C.dtPago >= '2025-03-14' AND C.dtPago < '2025-03-15' "
            "AND " +
            TMolduraRelatorio::ClausulaIn("C.idPessoaBaixa", f.idUsuariosDaBaixa, "u", parametros);
        EXPECT_EQ(conteudo(f.ResumoTipoUsuario),
                  conteudo(connection().query("SELECT C.idPessoaBaixa, C.TipoBaixa, SUM(C.vlPago) AS Total, "
                                              "COUNT(*) AS Qtd" +
                                                  doDia +
                                                  " GROUP BY C.idPessoaBaixa, C.TipoBaixa ORDER BY "
                                                  "C.idPessoaBaixa, C.TipoBaixa",
                                              parametros)));
        EXPECT_EQ(conteudo(f.ResumoServico),
                  conteudo(connection().query("SELECT C.TipoBaixa, SUM(C.vlPago) AS Total, COUNT(*) AS Qtd" +
                                                  doDia + " GROUP BY C.TipoBaixa ORDER BY C.TipoBaixa",
                                              parametros)));
    }
    // The state after the last pass. Of three invoices of 89.9 one has no value: the count stays 3
    // and the sum is 179.8. The single invoice of the last settler has none, so its total is null
    // and not 0.
    EXPECT_EQ(linhas(f.ResumoTipoUsuario, {"TipoBaixa", "Qtd", "Total"}),
              "Locação|1|39.9\nVenda|1|49.9\nLocação|3|179.8\nLocação|1|<nulo>");
}

TEST_F(CaixaPorUsuario, FiltrosOpcionaisRestringemESaoNomeadosComoEscritos)
{
    // The doubled apostrophe stores a single one. Apostrophe and square brackets must pass through
    // the filter and reach the page unchanged.
    connection().execute(
        "UPDATE tbgFilial SET nmFilial = 'Filial D''Oeste [1]' WHERE nmFilial = 'FILIAL SÃO CRISTÓVÃO'");
    // The fixture's form filled its lists before the rename, so a new one is opened to read the
    // new name.
    f.close();
    TfrmImpCaixaAnaliticoSolv g;
    mostra(g);
    g.BtnFiltrosOpcionais->click();
    EXPECT_FALSE(g.PnlLateral->isHidden());
    EXPECT_EQ(g.BtnFiltrosOpcionais->text(), "<");
    g.cmbFilialDaBaixa->setCurrentIndex(g.cmbFilialDaBaixa->findText("Filial D'Oeste [1]"));
    // On a new form the box is unchecked, so one click marks all the users.
    g.ChbMarcaDesmarcaUsuarios->click();
    clica(g, "btnVisualiza");
    EXPECT_EQ(linhas(g.qryRelatorio, {"nmLogin", "cdReferencia"}),
              "rafael.barbosa|04/2025\nrafael.barbosa|05/2025\nrafael.barbosa|06/2025");
    EXPECT_TRUE(ultimoRelatorio().contains("Filial: Filial D'Oeste [1]")) << ultimoRelatorio().toStdString();

    // Contract branches: only FILIAL CENTRO's rentals and sales; a second run keeps no earlier key.
    g.cmbFilialDaBaixa->setCurrentIndex(0);
    // Marking this branch drops the three invoices of rental 4, whose contract belongs to another
    // one.
    g.clbFiliaisDosContratos->findItems("FILIAL CENTRO", Qt::MatchExactly)[0]->setCheckState(Qt::Checked);
    clica(g, "btnVisualiza");
    EXPECT_EQ(linhas(g.qryRelatorio, {"nmLogin", "Cod"}), "admin|3\nadmin|2\nbaixa.boleto|5");
    // The first click marks all the branches and the second unmarks them. With none marked the
    // contract branch does not restrict the report, and the invoices of rafael.barbosa come back.
    g.ChbMarcaDesmarcaFiliais->click();
    g.ChbMarcaDesmarcaFiliais->click(); // every contract branch unmarked
    g.LsvUsuarios->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    clica(g, "btnVisualiza");
    // Four users less the one just unmarked; the keys of the earlier run must not remain in the
    // list.
    EXPECT_EQ(g.idUsuariosDaBaixa.size(), 3);
    EXPECT_EQ(linhas(g.qryRelatorio, {"nmLogin"}),
              "baixa.boleto\nrafael.barbosa\nrafael.barbosa\nrafael.barbosa");

    g.BtnFiltrosOpcionais->click();
    EXPECT_TRUE(g.PnlLateral->isHidden());
    EXPECT_EQ(g.BtnFiltrosOpcionais->text(), ">");
}

TEST_F(CaixaPorUsuario, MensagensAntesDeQualquerConsulta)
{
    // Users are marked again for each case, because the last case unmarks them.
    const auto filtrosValidos = [this] {
        marcaTodosOsUsuarios();
        digita(f.EdtDtIni, "14/03/2025");
        digita(f.EdtDtFim, "14/03/2025");
    };
    // 31/02/2025 fits the mask but is no date, and the second text is the mask left blank. In the
    // third case the users are all marked, so the click unmarks them.
    confereMensagens(
        f, f.qryRelatorio, filtrosValidos,
        {{[this] { digita(f.EdtDtIni, "31/02/2025"); }, {"A Data Inicial digitada é inválida!", f.EdtDtIni}},
         {[this] { digita(f.EdtDtFim, "  /  /    "); }, {"A Data Final digitada é inválida!", f.EdtDtFim}},
         {[this] { f.ChbMarcaDesmarcaUsuarios->click(); },
          {"Escolha pelo Menos um Usuário!", f.LsvUsuarios}}});
}

TEST_F(CaixaPorUsuario, EscFecha)
{
    // The key goes to the field that has the focus, and the form must still close.
    QTest::keyClick(f.EdtDtIni, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(CaixaPorUsuario, PaginasDoRelatorio)
{
    visualizaODia();
    ASSERT_EQ(interface->relatorios.size(), 1u);
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/CaixaAnalitico.dump");
}

// The operation codes that limit the report, each on a form shown after they are granted.
class CaixaComCodigos : public CaixaDaDemonstracao
{
};

// Each code limits the length of the period. While a limit applies the end date cannot be edited
// and follows the start date.
TEST_F(CaixaComCodigos, LimitesDoPeriodo)
{
    struct Caso
    {
        const char *nome;
        QStringList codigos;
        const char *fimAposDigitar;  // after typing 05/01/2025 as start
        const char *fimForaDoLimite; // an end beyond the limit, set by hand
        const char *mensagem;
    };
    // One day makes the end equal to the start. Thirty days from 05/01 end on 04/02, and 05/02 is
    // one day too many. With both codes the shorter limit holds. A null message means that the
    // preview must be accepted.
    const Caso casos[] = {
        {"nenhum", {}, "14/03/2025", "14/03/2025", nullptr},
        {"um dia",
         {"105340010"},
         "05/01/2025",
         "07/01/2025",
         "Você está limitado a visualização do período de 1 dia."},
        {"trinta dias",
         {"107051032"},
         "04/02/2025",
         "05/02/2025",
         "Você está limitado a visualização do período de 30 dia."},
        {"ambos",
         {"105340010", "107051032"},
         "05/01/2025",
         "07/01/2025",
         "Você está limitado a visualização do período de 1 dia."},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Granted before the form of this pass is built. Each pass has its own form, destroyed at
        // its end.
        local->Permissoes = caso.codigos;
        interface->mensagens.clear();
        interface->relatorios.clear();
        TfrmImpCaixaAnaliticoSolv f;
        mostra(f);
        EXPECT_EQ(f.EdtDtFim->isEnabled(), caso.codigos.isEmpty());
        if (!caso.codigos.isEmpty()) {
            // The opening end date follows the same rule: 14/03 plus 30 days is 13/04.
            EXPECT_EQ(f.EdtDtFim->text(), caso.codigos.contains("105340010") ? "14/03/2025" : "13/04/2025");
        }
        digita(f.EdtDtIni, "05/01/2025");
        EXPECT_EQ(f.EdtDtFim->text(), caso.fimAposDigitar);
        f.ChbMarcaDesmarcaUsuarios->click();
        clica(f, "btnVisualiza");
        EXPECT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();

        // The field is disabled under a limit, so its text is set directly to reach the check made
        // by the click.
        f.EdtDtFim->setText(caso.fimForaDoLimite);
        interface->mensagens.clear();
        clica(f, "btnVisualiza");
        if (caso.mensagem) {
            ASSERT_EQ(interface->mensagens.size(), 1u);
            EXPECT_EQ(interface->mensagens[0].texto, caso.mensagem);
            // The focus goes to the start date, the one field of the period that can still be
            // edited.
            EXPECT_EQ(QApplication::focusWidget(), f.EdtDtIni);
        } else {
            EXPECT_TRUE(interface->mensagens.empty());
        }
    }
}

TEST_F(CaixaComCodigos, UsuarioLimitadoSoSeVe)
{
    local->Permissoes = {"105010004"};
    TfrmImpCaixaAnaliticoSolv f;
    mostra(f);
    ASSERT_EQ(f.LsvUsuarios->topLevelItemCount(), 1);
    EXPECT_EQ(f.LsvUsuarios->topLevelItem(0)->text(0), "ADMIN");
    // Changing these filters must not bring the other users back into the list.
    f.ChbExibirSomenteAtivos->click();
    f.cmbFilialDoUsuario->setCurrentIndex(f.cmbFilialDoUsuario->findText("FILIAL CENTRO"));
    ASSERT_EQ(f.LsvUsuarios->topLevelItemCount(), 1);
    EXPECT_EQ(f.LsvUsuarios->topLevelItem(0)->text(0), "ADMIN");
}

TEST_F(CaixaComCodigos, SemVisibilidadeNaoHaUsuarioAEscolher)
{
    // Set before the form is built, so its lists are those of a user without visibility.
    local->idUsuario = userId(connection(), "baixa.boleto");
    TfrmImpCaixaAnaliticoSolv f;
    mostra(f);
    EXPECT_EQ(f.qtd, 0);
    EXPECT_EQ(f.LsvUsuarios->topLevelItemCount(), 0);
    // Its branch lists hold the user's own branch only.
    EXPECT_EQ(f.cmbFilialDoUsuario->count(), 2);
    EXPECT_EQ(f.cmbFilialDoUsuario->itemText(1), "FILIAL CENTRO");
}

// The report by branch with its form on screen. A regional has to be chosen before a preview.
class CaixaPorFilial : public CaixaDaDemonstracao
{
protected:
    CaixaPorFilial() { mostra(f); }

    // A text that is not in the list gives index -1, which leaves the box with no selection.
    void escolhe(QComboBox *cbb, const QString &texto) { cbb->setCurrentIndex(cbb->findText(texto)); }

    TfrmImpCaixaAnaliticoFilial f;
};

TEST_F(CaixaPorFilial, RegionalEscolhidaRefazAsFiliaisEORelatorioAgrupa)
{
    EXPECT_EQ(f.windowTitle(), "Caixa Analitíco Por Filial");
    EXPECT_EQ(f.EdtDtIni->text(), "14/03/2025");
    EXPECT_EQ(f.EdtDtFim->text(), "14/03/2025");
    EXPECT_EQ(f.cbbRegional->itemText(0), "-- ESCOLHA UMA REGIONAL --");
    EXPECT_EQ(f.cbbFilial->count(), 4);
    escolhe(f.cbbRegional, "REGIONAL NORTE");
    ASSERT_EQ(f.cbbFilial->count(), 3);
    // A branch of the first regional is chosen so that the change of regional has something to
    // drop: the list must go back to its first entry.
    escolhe(f.cbbFilial, "FILIAL CENTRO");
    escolhe(f.cbbRegional, "REGIONAL SUL");
    EXPECT_EQ(f.cbbFilial->currentIndex(), 0);
    EXPECT_EQ(f.cbbFilial->itemText(0), "-- TODAS AS FILIAIS --");
    EXPECT_EQ(f.cbbFilial->count(), 2);

    escolhe(f.cbbRegional, "REGIONAL NORTE");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // FILIAL JARDIM AMÉRICA belongs to the regional but has no settlement on this day, so it has
    // no row.
    EXPECT_EQ(linhas(f.qryRelatorio, {"nmRegional", "nmFilial", "Cod", "TipoBaixa", "nmLogin", "nmItem"}),
              "REGIONAL NORTE|FILIAL CENTRO|5|Locação|baixa.boleto|ANDADOR\n"
              "REGIONAL NORTE|FILIAL CENTRO|3|Locação|admin|CADEIRA DE RODAS\n"
              "REGIONAL NORTE|FILIAL CENTRO|2|Venda|admin|COLCHÃO PNEUMÁTICO ANTIESCARA");
    EXPECT_EQ(linhas(f.ResumoTipo, {"TipoBaixa", "Qtd", "Total"}), "Locação|2|59.8\nVenda|1|49.9");
    EXPECT_TRUE(ultimoRelatorio().contains("\"Filial: -- TODAS AS FILIAIS --\""));
}

TEST_F(CaixaPorFilial, DocumentoDeUmPagamentoDeVariasFaturasContaUmaVez)
{
    escolhe(f.cbbRegional, "REGIONAL SUL");
    clica(f, "btnVisualiza");
    // All three invoices of the payment are in the report. Adding the document once per invoice
    // would give 270 and not 90.
    EXPECT_EQ(f.qryRelatorio.dataset().rowCount(), 3);
    // The 90,00 card paid three invoices of the region: 90,00 of one payment.
    EXPECT_EQ(linhas(f.qryDocumentosGeral, {"nmFormaPagamento", "Qtd", "vlPagamento"}),
              "Cartão de Crédito|1|90");
}

TEST_F(CaixaPorFilial, RegionalSemBaixasDaUmRelatorioVazio)
{
    escolhe(f.cbbRegional, "REGIONAL SUL");
    // A period without settlements is not an error: the report is still shown, with no rows and no
    // message.
    digita(f.EdtDtIni, "01/03/2024");
    digita(f.EdtDtFim, "09/03/2024");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u);
    EXPECT_TRUE(interface->mensagens.empty());
    EXPECT_EQ(f.qryRelatorio.dataset().rowCount(), 0);
}

TEST_F(CaixaPorFilial, MensagensAntesDeQualquerConsulta)
{
    // The regional is chosen again for each case, because the last case goes back to the first
    // entry, which is not a regional.
    const auto filtrosValidos = [this] {
        escolhe(f.cbbRegional, "REGIONAL NORTE");
        digita(f.EdtDtIni, "14/03/2025");
        digita(f.EdtDtFim, "14/03/2025");
    };
    confereMensagens(
        f, f.qryRelatorio, filtrosValidos,
        {{[this] { digita(f.EdtDtIni, "31/02/2025"); }, {"A Data Inicial digitada é inválida!", f.EdtDtIni}},
         {[this] { digita(f.EdtDtFim, "  /  /    "); }, {"A Data Final digitada é inválida!", f.EdtDtFim}},
         {[this] { f.cbbRegional->setCurrentIndex(0); },
          {"Escolha pelo Menos uma Regional!", f.cbbRegional}}});
}

TEST_F(CaixaPorFilial, PaginasDoRelatorio)
{
    escolhe(f.cbbRegional, "REGIONAL NORTE");
    // The start moves back to the first of the month while the end stays at 14/03, so the stored
    // pages cover two weeks and not one day.
    digita(f.EdtDtIni, "01/03/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u);
    compareWithGolden(ultimoRelatorio(),
                      SOLVENA_SOURCE_DIR "/tests/reports/golden/CaixaAnaliticoFilial.dump");
}

} // namespace
