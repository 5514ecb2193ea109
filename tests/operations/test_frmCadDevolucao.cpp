#include "controls/MaskEdit.h"
#include "operations/ufrmCadDevolucao.h"
#include "registers/ufrmHistorico.h"
#include "tests/support/Contracts.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Locacoes.h"
#include "tests/support/Snapshot.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace testsupport;

namespace {

const QString kAvisoDeFaturas = "Existem faturas abertas para esta locação.\r"
                                "entre em contato com a auditoria e solicite a exclusão das mesmas!";

// The return register on the demo data, used by the administrator at FILIAL CENTRO on the fixed date
// (14/03/2025 10:30). Rental 1 (SOL-0002) is open, with one invoice not yet due and the demo's open
// reservation of its wheelchair; rental 2 was returned on 10/03/2025.
class CadastroDeDevolucao : public DemoDataModule
{
protected:
    CadastroDeDevolucao()
    {
        db::Connection &c = connection();
        filial = branchId(c, "FILIAL CENTRO");
        local->idUsuario = userId(c, "admin");
        local->nmLogin = "admin";
        local->Nome = "MARIANA COSTA DE OLIVEIRA";
        local->idFilialUsuario = filial;
        local->dtServidor = fixedNow();
        QApplication::setApplicationDisplayName("Solvena");
        contrato = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10231");
        maria = id("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'MARIA APARECIDA PEREIRA'");
        roteirizaDialogos(*interface, noDialogo);
    }

    int id(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = connection().query(sql, parametros);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    void mostra(TfrmCadDevolucao &f)
    {
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    // Finds the rental by its number and selects its row, as a person does.
    void localiza(TfrmCadDevolucao &f, int cdLocacao)
    {
        f.PGC->setCurrentWidget(f.tbsLista);
        f.cmbLocalizaPor->setCurrentIndex(0);
        digita(f.EdtTextoLocaliza, QString::number(cdLocacao));
        clica(f, "BtnLocaliza");
        selecionaNaLista(f, "cdLocacao", QString::number(cdLocacao));
    }

    // "&Devolver", the name typed, "&Grava".
    void devolve(TfrmCadDevolucao &f, const QString &nome)
    {
        clica(f, "tbtAltera");
        ASSERT_EQ(f.GetOp(), TOperacao::u) << interface->textos().join('|').toStdString();
        digita(f.edtPessoaDevolve, nome);
        clica(f, "tbtGrava");
    }

    // A rental of a new item at FILIAL CENTRO on contract 10231, for Maria, from 01/03/2025.
    int novaLocacao(const QString &tombamento)
    {
        db::Connection &c = connection();
        itemNovo = addItemAtPlace(c, addItem(c, "ANDADOR", tombamento), addPlace(c, "DEPÓSITO", filial));
        return addRental(c, {.idContrato = contrato,
                             .idItemLocal = itemNovo,
                             .idPessoaSolicitante = maria,
                             .idFilial = filial,
                             .meses = 3});
    }
    int cdLocacao(int idLocacao)
    {
        return id("SELECT cdLocacao FROM slvLocacao WHERE idLocacao = :id", {{"id", idLocacao}});
    }

    QStringList historico(int cdLocacao) { return rentalHistory(connection(), cdLocacao); }
    int estoque(const QString &tombamento)
    {
        return id("SELECT qtAtual FROM vwItemLocal WHERE cdTombamento = :t", {{"t", tombamento}});
    }
    int retornos(const QString &tombamento)
    {
        return id(
            "SELECT COUNT(*) FROM estMovimento M INNER JOIN vwItemLocal I ON I.idItemLocal = M.idItemLocal "
            "WHERE I.cdTombamento = :t AND M.idTipoMovimento = 2",
            {{"t", tombamento}});
    }

    RoteiroDeDialogos noDialogo;
    int filial = 0, contrato = 0, maria = 0, itemNovo = 0;
};

} // namespace

TEST_F(CadastroDeDevolucao, UmaPessoaDevolveOItemRecebeORecibosEOsAvisos)
{
    TfrmCadDevolucao f;
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Cadastro de Devolução");
    EXPECT_EQ(f.tbtInclui->text(), "&Visualiza");
    EXPECT_EQ(f.tbtAltera->text(), "&Devolver");
    for (QAction *acao : f.ToolBar1->actions())
        if (f.ToolBar1->widgetForAction(acao) == f.tbtExclui) {
            EXPECT_FALSE(acao->isVisible());
        }
    ASSERT_EQ(estoque("SOL-0002"), 0);
    localiza(f, 1);
    EXPECT_EQ(colunaDaLista(f, "Status"), QStringList{"EM ABERTO"});
    const qsizetype antes = historico(1).size();

    clica(f, "tbtInclui");
    EXPECT_EQ(f.PGC->currentWidget(), f.tbsDados);
    EXPECT_EQ(f.GetOp(), TOperacao::b);
    EXPECT_EQ(f.edtItem->text(), "CADEIRA DE RODAS");
    EXPECT_EQ(f.edtDtDevolucao->text(), "14/03/2025");
    EXPECT_EQ(f.lsvFaturas->topLevelItemCount(), 4);
    saveSnapshot(f, "frmCadDevolucao_dados");

    clica(f, "tbtAltera");
    EXPECT_EQ(QApplication::focusWidget(), f.edtPessoaDevolve);
    digita(f.edtPessoaDevolve, "JOÃO PEREIRA");
    clica(f, "tbtGrava");

    EXPECT_EQ(f.GetOp(), TOperacao::b);
    const db::Dataset locacao =
        connection().query("SELECT dtDevolucao, nmPessoaDevolve FROM slvLocacao WHERE cdLocacao = 1");
    EXPECT_EQ(locacao.value(0, "dtDevolucao").toDateTime(), QDateTime(QDate(2025, 3, 14), QTime(0, 0)));
    EXPECT_EQ(locacao.value(0, "nmPessoaDevolve").toString(), "JOÃO PEREIRA");
    EXPECT_EQ(estoque("SOL-0002"), 1);
    EXPECT_EQ(retornos("SOL-0002"), 1);
    EXPECT_EQ(historico(1).mid(antes),
              (QStringList{"DEVOLUÇÃO DE MATERIAL FEITA", "IMPRESSÃO RECIBO DEVOLUÇÃO"}));
    EXPECT_EQ(f.edtStatus->text(), "CONCLUÍDA");

    const QString reserva = "Existe uma Reserva para o Item em Devolução!\r"
                            "Entre em Contato com o Cliente e Informe se o Mesmo ainda Deseja a Locação.\r"
                            "Item : CADEIRA DE RODAS\rCod. Reserva: 5\rPessoa Reserva: LUCAS SOUZA ARAÚJO\r"
                            "Contato: (62) 98123-4410\rNº Contrato: 10233";
    ASSERT_EQ(interface->textos(),
              (QStringList{"Devolução Realizada com Sucesso!", reserva, kAvisoDeFaturas}));
    for (const auto &mensagem : interface->mensagens)
        EXPECT_EQ(mensagem.icone, IconeMensagem::Informacao);
    ASSERT_EQ(interface->relatorios.size(), 1u);
    EXPECT_TRUE(interface->relatorios[0].paginasListadas.contains(
        "Recebemos de JOÃO PEREIRA a devolução de 1 CADEIRA DE RODAS - SOL-0002, objeto da locação nº 1 do "
        "contrato nº 10231, em 14/03/2025."))
        << interface->relatorios[0].paginasListadas.toStdString();

    // Returned once: "&Devolver" is refused now, the receipt prints from the menu.
    interface->mensagens.clear();
    clica(f, "tbtAltera");
    EXPECT_EQ(f.GetOp(), TOperacao::b);
    ASSERT_EQ(interface->textos(),
              QStringList{"Não é Possivel Alterar uma Devolução Após o Status Não Está como CONCLUÍDA!"});
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Informacao);
    f.mniReciboDevolucao->trigger();
    EXPECT_EQ(interface->relatorios.size(), 2u);
    EXPECT_EQ(historico(1).mid(antes).last(), QString("IMPRESSÃO RECIBO DEVOLUÇÃO"));
    EXPECT_EQ(historico(1).size(), antes + 3);
}

TEST_F(CadastroDeDevolucao, AvisoDeReservaNomeiaAMaisAntigaComOTelefoneDaPessoaNaFalta)
{
    const int idLocacao = novaLocacao("T-0901");
    const int lucas = id("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'LUCAS SOUZA ARAÚJO'");
    const int contratoDoLucas = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10233");
    const auto reserva = [&](int cdReserva, const db::Value &telefone, const char *status) {
        connection().execute(
            "INSERT INTO slvReserva (cdReserva, dtReserva, idItemLocal, idContrato, "
            "idPessoaReserva, dsTelefone, cdStatus) VALUES (:cd, '2025-03-01', :item, :contrato, "
            ":pessoa, :telefone, :status)",
            {{"cd", cdReserva},
             {"item", itemNovo},
             {"contrato", contratoDoLucas},
             {"pessoa", lucas},
             {"telefone", telefone},
             {"status", status}});
    };
    reserva(70, "(62) 3000-0000", "CANCELADA");
    reserva(71, db::Value(), "ABERTA");
    reserva(72, "(62) 3000-0001", "ABERTA");
    const QString telefones =
        connection()
            .query("SELECT cdTelefones FROM tbgPessoa WHERE idPessoa = :p", {{"p", lucas}})
            .value(0, 0)
            .toString()
            .trimmed();

    TfrmCadDevolucao f;
    mostra(f);
    localiza(f, cdLocacao(idLocacao));
    devolve(f, "MARIA APARECIDA PEREIRA");
    ASSERT_EQ(interface->textos().size(), 2) << interface->textos().join('|').toStdString();
    EXPECT_EQ(interface->textos()[1],
              "Existe uma Reserva para o Item em Devolução!\r"
              "Entre em Contato com o Cliente e Informe se o Mesmo ainda Deseja a "
              "Locação.\rItem : ANDADOR\rCod. Reserva: 71\rPessoa Reserva: LUCAS SOUZA "
              "ARAÚJO\rContato: " +
                  telefones + "\rNº Contrato: 10233");
}

TEST_F(CadastroDeDevolucao, FaturasAindaNaoVencidasContamParaOAvisoEACadaRegistroDoZero)
{
    struct Caso
    {
        const char *nome;
        QDate vencimento;
        bool paga;
        int conta;
    };
    const Caso casos[] = {
        {"vencida ontem", QDate(2025, 3, 13), false, 0},
        {"vence hoje", QDate(2025, 3, 14), false, 1},
        {"vence amanhã", QDate(2025, 3, 15), false, 1},
        {"paga", QDate(2025, 3, 20), true, 0},
    };
    TfrmCadDevolucao f;
    mostra(f);
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int idLocacao =
            novaLocacao(QString("T-%1").arg(caso.vencimento.day()) + (caso.paga ? "P" : ""));
        addRentalInvoice(connection(), idLocacao, caso.vencimento,
                         caso.paga ? QDateTime(QDate(2025, 3, 10), QTime(9, 0)) : QDateTime(), 39.90);
        localiza(f, cdLocacao(idLocacao));
        clica(f, "tbtInclui");
        EXPECT_EQ(f.qtdFaturaAberta, caso.conta);
    }
    // Two records in a row: the second counts only its own invoices.
    const int duas = novaLocacao("T-DUAS");
    addRentalInvoice(connection(), duas, QDate(2025, 3, 20));
    addRentalInvoice(connection(), duas, QDate(2025, 4, 20));
    localiza(f, cdLocacao(duas));
    clica(f, "tbtInclui");
    EXPECT_EQ(f.qtdFaturaAberta, 2);
    localiza(f, 2);
    clica(f, "tbtInclui");
    EXPECT_EQ(f.qtdFaturaAberta, 0);
    // A returned rental shows its stored return date.
    EXPECT_EQ(f.edtDtDevolucao->text(), "10/03/2025");
    EXPECT_EQ(f.edtStatus->text(), "CONCLUÍDA");
    EXPECT_EQ(f.edtPessoaDevolve->text(), "CARLA FERREIRA SANTOS");
}

TEST_F(CadastroDeDevolucao, UmaDevolucaoJaFeitaEmOutraMesaRecusaEMostraALocacaoComoEstaAgora)
{
    const int idLocacao = novaLocacao("T-0903");
    addRentalInvoice(connection(), idLocacao, QDate(2025, 4, 1));
    TfrmCadDevolucao f;
    mostra(f);
    localiza(f, cdLocacao(idLocacao));
    clica(f, "tbtAltera");
    // Another desk returns it first.
    connection().execute("UPDATE slvLocacao SET dtDevolucao = '2025-03-14', nmPessoaDevolve = 'OUTRA MESA' "
                         "WHERE idLocacao = :id",
                         {{"id", idLocacao}});
    const QStringList antes = historico(cdLocacao(idLocacao));
    digita(f.edtPessoaDevolve, "MARIA APARECIDA PEREIRA");
    clica(f, "tbtGrava");
    // The refusal, then the rental as the other desk left it.
    EXPECT_EQ(interface->textos(), (QStringList{"Tentativa de Alterar falhou!",
                                                "Esta locação já foi devolvida em outra janela ou estação. "
                                                "Os dados foram atualizados."}));
    EXPECT_EQ(f.GetOp(), TOperacao::b);
    EXPECT_EQ(f.edtStatus->text(), "CONCLUÍDA");
    EXPECT_EQ(f.edtPessoaDevolve->text(), "OUTRA MESA");
    EXPECT_TRUE(interface->relatorios.empty());
    EXPECT_EQ(historico(cdLocacao(idLocacao)), antes);
    EXPECT_EQ(estoque("T-0903"), 0);
    EXPECT_EQ(retornos("T-0903"), 0);
}

TEST_F(CadastroDeDevolucao, DataENomeSaoConferidosAntesDeGravar)
{
    const int idLocacao = novaLocacao("T-0904");
    TfrmCadDevolucao f;
    mostra(f);
    localiza(f, cdLocacao(idLocacao));
    clica(f, "tbtAltera");
    struct Caso
    {
        QString data, nome, mensagem;
        QWidget *foco;
    };
    const Caso casos[] = {
        {"31/02/2025", "MARIA", "A data de Devolução Informada é inválida!", f.edtDtDevolucao},
        {"14/03/2025", "   ", "Informe o Nome Completo da Pessoa!!", f.edtPessoaDevolve},
        // The procedure refuses a day before the rental (01/03/2025) and a day after today.
        {"28/02/2025", "MARIA", "Tentativa de Alterar falhou!", nullptr},
        {"15/03/2025", "MARIA", "Tentativa de Alterar falhou!", nullptr},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.data.toStdString() + " " + caso.mensagem.toStdString());
        interface->mensagens.clear();
        f.edtDtDevolucao->setText(caso.data);
        f.edtPessoaDevolve->setText(caso.nome);
        clica(f, "tbtGrava");
        ASSERT_EQ(interface->textos(), QStringList{caso.mensagem});
        EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);
        if (caso.foco) {
            EXPECT_EQ(QApplication::focusWidget(), caso.foco);
        }
        EXPECT_EQ(f.GetOp(), TOperacao::u);
    }
    EXPECT_EQ(estoque("T-0904"), 0);
    EXPECT_TRUE(connection()
                    .query("SELECT dtDevolucao FROM slvLocacao WHERE idLocacao = :id", {{"id", idLocacao}})
                    .value(0, 0)
                    .isNull());
}

TEST_F(CadastroDeDevolucao, ReciboDeUmaLocacaoAbertaEHistorico)
{
    TfrmCadDevolucao f;
    mostra(f);
    localiza(f, 1);
    f.mniReciboDevolucao->trigger();
    ASSERT_EQ(interface->textos(),
              QStringList{"A Locação se Encontra EM ABERTO, Não se Pode Imprimir o Recibo de devolução!"});
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Informacao);
    EXPECT_TRUE(interface->relatorios.empty());

    QString painel;
    noDialogo["TfrmHistorico"] = [&painel](QDialog &d) {
        painel = static_cast<TfrmHistorico &>(d).Panel1->text();
        return int(ModalResult::Cancel);
    };
    clica(f, "tbtHistorico");
    EXPECT_EQ(painel, "Locação Nº 1");
}

TEST_F(CadastroDeDevolucao, OProcedimentoDevolveUmaVezSoSemMexerNasFaturas)
{
    const int idLocacao = novaLocacao("T-0905");
    addRentalInvoice(connection(), idLocacao, QDate(2025, 4, 1));
    const auto devolucao = [&](int chave) {
        db::StoredProc sp(connection(), "dbo.SPIslvMovLocacaoDevolucao");
        sp.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
        sp.setParam("@idLocacao", chave);
        sp.setParam("@qtMovimento", 1);
        sp.setParam("@vlMovimento", 19.90);
        sp.setParam("@idItemLocal", itemNovo);
        sp.setParam("@idUsuario", local->idUsuario);
        sp.setParam("@nmPessoaDevolve", "MARIA");
        sp.setParam("@Qtd", 1);
        sp.setParam("@dtDevolucao", QDate(2025, 3, 14));
        sp.execute();
        return int(sp.param("@Retorno").toInt());
    };
    EXPECT_EQ(devolucao(idLocacao + 1000), -1);
    EXPECT_EQ(devolucao(idLocacao), 1);
    EXPECT_EQ(devolucao(idLocacao), -1);
    EXPECT_EQ(estoque("T-0905"), 1);
    EXPECT_EQ(retornos("T-0905"), 1);
    EXPECT_EQ(
        id("SELECT COUNT(*) FROM cntFatura F INNER JOIN slvFaturaLocacao FL ON FL.idFatura = F.idFatura "
           "WHERE FL.idLocacao = :id AND F.flExcluida = 0 AND F.dtPago IS NULL",
           {{"id", idLocacao}}),
        1);
}
