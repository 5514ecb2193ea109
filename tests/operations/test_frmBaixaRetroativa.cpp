#include "controls/FloatEdt.h"
#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "controls/uDBGrid.h"
#include "operations/ufrmBaixaRetroativaSolv.h"
#include "operations/ufrmDocumentosDaBaixa.h"
#include "operations/ufrmLocalizaVendaLocacao.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Locacoes.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// The settlement window on the demo data, used by the administrator on the fixed date (14/03/2025
// 10:30). A new sale of contract 10231 has three open invoices of different values.
class BaixaRetroativa : public DemoDataModule
{
protected:
    BaixaRetroativa()
    {
        db::Connection &c = connection();
        local->idUsuario = userId(c, "admin");
        local->nmLogin = "admin";
        rafael = userId(c, "rafael.barbosa");
        // These tests read the payment tables whole: they start without the demo's recorded payments.
        for (const char *tabela : {"tbgFaturaPagamento", "tbgPagamentoDoc", "tbgPagamento"})
            connection().execute(QString("DELETE FROM ") + tabela);
        filialDoRafael = id("SELECT idFilial FROM segUsuario WHERE nmLogin = 'rafael.barbosa'");
        const int maria = id("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'MARIA APARECIDA PEREIRA'");
        venda = addSale(c, {.idContrato = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10231"),
                            .idPessoaCompra = maria,
                            .idFilial = branchId(c, "FILIAL CENTRO")});
        cdVenda = id(QString("SELECT cdVenda FROM slvVenda WHERE idVenda = %1").arg(venda));
        faturas = {addSaleInvoice(c, venda, QDate(2025, 3, 1), "10.10"),
                   addSaleInvoice(c, venda, QDate(2025, 4, 1), "20.20"),
                   addSaleInvoice(c, venda, QDate(2025, 5, 1), "30.35")};
        roteirizaDialogos(*interface, noDialogo);
        escolheNoLocalizador(1, QString::number(cdVenda));
    }

    int id(const QString &sql)
    {
        const db::Dataset linhas = connection().query(sql);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    // The locator, as a person picks a rental (0) or a sale (1) by its code.
    void escolheNoLocalizador(int tipo, const QString &codigo)
    {
        noDialogo["TfrmLocalizaVendaLocacao"] = [tipo, codigo](QDialog &d) {
            auto &l = static_cast<TfrmLocalizaVendaLocacao &>(d);
            QApplication::setActiveWindow(&d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            l.rgSolvena->setItemIndex(tipo);
            digita(l.EdtTextoLocaliza, codigo);
            QTest::keyClick(l.EdtTextoLocaliza, Qt::Key_Return);
            QTest::keyClick(l.dbg, Qt::Key_Return);
            return d.result();
        };
    }

    void mostra(TfrmBaixaRetroativaSolv &f)
    {
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        interface->mensagens.clear();
    }

    static QStringList referencias(const TfrmBaixaRetroativaSolv &f)
    {
        QStringList textos;
        for (int i = 0; i < f.LsvFaturas->topLevelItemCount(); ++i)
            textos << f.LsvFaturas->topLevelItem(i)->text(0);
        return textos;
    }

    static void marca(TfrmBaixaRetroativaSolv &f, std::initializer_list<int> linhas)
    {
        for (const int linha : linhas)
            f.LsvFaturas->topLevelItem(linha)->setCheckState(0, Qt::Checked);
    }

    // User, branch (by their texts; empty leaves the preselection) and date, then "Baixar".
    static void baixa(TfrmBaixaRetroativaSolv &f, const QString &usuario, const QString &data,
                      const QString &filial = {})
    {
        f.CmbUsuario->setCurrentIndex(f.CmbUsuario->findText(usuario));
        if (!filial.isEmpty())
            f.cbbFilial->setCurrentIndex(f.cbbFilial->findText(filial));
        f.EdtDtBaixa->setFocus();
        type(*f.EdtDtBaixa, "{HOME}" + data);
        clica(f, "btnBaixa");
    }

    db::Dataset fatura(int idFatura)
    {
        return connection().query(
            "SELECT dtPago, vlPago, vlDesconto, vlFatura, idPessoaBaixa, idFilialBaixa, "
            "nmLoginConectado FROM cntFatura WHERE idFatura = :id",
            {{"id", idFatura}});
    }

    int pagas()
    {
        return id(QString("SELECT COUNT(*) FROM cntFatura F INNER JOIN slvFaturaVenda FV ON "
                          "FV.idFatura = F.idFatura WHERE FV.idVenda = %1 AND F.dtPago IS NOT NULL")
                      .arg(venda));
    }

    RoteiroDeDialogos noDialogo;
    int rafael = 0, filialDoRafael = 0, venda = 0, cdVenda = 0;
    std::vector<int> faturas;
};

TEST_F(BaixaRetroativa, OpensOnTheChosenRecordWithTodayAndEmptyChoices)
{
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    local->AreaMDI = &area;
    TfrmBaixaRetroativaSolv *f = nullptr;
    EXPECT_EQ(local->CriaForm(f, false), -1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->parentWidget()->pos(), QPoint(0, 0));
    EXPECT_EQ(f->windowTitle(), "Baixa Retroativa");
    EXPECT_EQ(f->Label10->text(), "Dados da Venda");
    EXPECT_EQ(f->Label1->text(), "Cód. Venda");
    EXPECT_EQ(f->Label2->text(), "Comprador");
    EXPECT_EQ(f->lblCOd->text(), QString::number(cdVenda));
    EXPECT_EQ(f->lblPessoa->text(), "MARIA APARECIDA PEREIRA");
    EXPECT_EQ(referencias(*f), (QStringList{"03/2025", "04/2025", "05/2025"}));
    const QTreeWidgetItem *ultima = f->LsvFaturas->topLevelItem(2);
    EXPECT_EQ(ultima->text(1), "01/05/2025");
    EXPECT_EQ(ultima->text(3), "30,35");
    EXPECT_EQ(ultima->text(4), "");
    EXPECT_EQ(f->EdtDtBaixa->text(), "14/03/2025");
    EXPECT_EQ(f->CmbUsuario->currentText(), "-- ESCOLHA UM USUÁRIO --");
    EXPECT_EQ(f->cbbFilial->currentText(), "-- ESCOLHA UMA FILIAL --");
    EXPECT_FALSE(f->chkBaixaDocumentoRetroativo->isChecked());

    // Another record: a rental, with its own headings; the demo rental 1 has one open invoice.
    escolheNoLocalizador(0, "1");
    clica(*f, "BtnOutroContrato");
    EXPECT_EQ(f->Label10->text(), "Dados da Locação");
    EXPECT_EQ(f->Label2->text(), "Solicitante");
    EXPECT_EQ(referencias(*f), QStringList{"04/2025"});
    // "Marcar / Desmarcar todos" sets every row to its own state.
    clica(*f, "ChbMarcaDesmarcaTodos");
    EXPECT_EQ(f->LsvFaturas->topLevelItem(0)->checkState(0), Qt::Checked);
    f->close();
}

TEST_F(BaixaRetroativa, ChoosingAUserPreselectsTheUsersBranchAndTheFirstEntryResetsIt)
{
    TfrmBaixaRetroativaSolv f;
    mostra(f);
    f.CmbUsuario->setCurrentIndex(f.CmbUsuario->findText("rafael.barbosa"));
    EXPECT_EQ(TGeral::CbbChave(f.cbbFilial), filialDoRafael);
    f.CmbUsuario->setCurrentIndex(0);
    EXPECT_EQ(f.cbbFilial->currentIndex(), 0);
}

TEST_F(BaixaRetroativa, BaixarChecksInvoicesUserBranchAndDateInThisOrder)
{
    const struct
    {
        bool marcada;
        QString usuario;
        QString filial; // "fora": the user's branch is missing from the combo
        QString data;
        QString mensagem;
        const char *foco;
    } casos[] = {
        {false, "rafael.barbosa", {}, "10032025", "Selecione as Faturas a Serem Baixas", "EdtDtBaixa"},
        {true, "-- ESCOLHA UM USUÁRIO --", "FILIAL CENTRO", "10032025", "Selecione um Usuário para Baixa!",
         "CmbUsuario"},
        {true, "rafael.barbosa", "-- ESCOLHA UMA FILIAL --", "10032025", "Selecione uma Filial para Baixa!",
         "cbbFilial"},
        {true, "rafael.barbosa", "fora", "10032025", "Selecione uma Filial para Baixa!", "cbbFilial"},
        {true, "rafael.barbosa", {}, "31022025", "A Data digitada é inválida", "EdtDtBaixa"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.mensagem.toStdString());
        TfrmBaixaRetroativaSolv f;
        mostra(f);
        if (caso.marcada)
            marca(f, {0});
        if (caso.filial == "fora")
            f.cbbFilial->removeItem(TGeral::CbbIndiceDoObjeto(f.cbbFilial, filialDoRafael));
        baixa(f, caso.usuario, caso.data, caso.filial == "fora" ? QString() : caso.filial);
        EXPECT_EQ(interface->textos(), QStringList{caso.mensagem});
        EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Erro);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), caso.foco);
        EXPECT_EQ(pagas(), 0);
    }
}

TEST_F(BaixaRetroativa, SettlesTheTickedInvoicesOnThePastDayWithTheServersTimeInTheChosenNames)
{
    TfrmBaixaRetroativaSolv f;
    mostra(f);
    marca(f, {0, 2});
    baixa(f, "rafael.barbosa", "10032025");
    EXPECT_EQ(interface->textos(), QStringList{"Faturas Baixadas."});
    EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Informacao);

    for (const int idFatura : {faturas[0], faturas[2]}) {
        const db::Dataset linha = fatura(idFatura);
        EXPECT_EQ(linha.value(0, "dtPago").toDateTime(), QDateTime(QDate(2025, 3, 10), QTime(10, 30)));
        EXPECT_EQ(linha.value(0, "vlPago").toDecimal(2), linha.value(0, "vlFatura").toDecimal(2));
        EXPECT_EQ(linha.value(0, "vlDesconto").toDecimal(2), db::Decimal(0, 2));
        EXPECT_EQ(linha.value(0, "idPessoaBaixa").toInt(), rafael);
        EXPECT_EQ(linha.value(0, "idFilialBaixa").toInt(), filialDoRafael);
        EXPECT_EQ(linha.value(0, "nmLoginConectado").toString(), "admin");
    }
    EXPECT_TRUE(fatura(faturas[1]).value(0, "dtPago").isNull());
    // The window starts over: only the open invoice is listed, the choices are empty.
    EXPECT_EQ(referencias(f), QStringList{"04/2025"});
    EXPECT_EQ(f.CmbUsuario->currentIndex(), 0);
    EXPECT_EQ(f.cbbFilial->currentIndex(), 0);
    EXPECT_EQ(TGeral::RetornaNumeros(f.EdtDtBaixa->text()), "");
}

TEST_F(BaixaRetroativa, RecordedDocumentsLinkOnlyTheTickedInvoicesAndCarryTheSumOfTheirValues)
{
    db::Decimal recebido;
    noDialogo["TfrmDocumentosDaBaixa"] = [&recebido](QDialog &d) {
        auto &documentos = static_cast<TfrmDocumentosDaBaixa &>(d);
        recebido = documentos.vlTotal;
        EXPECT_EQ(documentos.LblValorTotal->text(), "40,45");
        documentos.CmbFormaPagamento->setCurrentIndex(documentos.CmbFormaPagamento->findText("CHEQUE"));
        digita(documentos.EdtValor, "15,00");
        clica(d, "btnAdicionar");
        clica(d, "btnOK");
        return d.result();
    };
    TfrmBaixaRetroativaSolv f;
    mostra(f);
    marca(f, {0, 2});
    f.chkBaixaDocumentoRetroativo->setChecked(true);
    baixa(f, "rafael.barbosa", "10032025");

    EXPECT_EQ(recebido, db::Decimal(4045, 2));
    EXPECT_EQ(interface->textos(), QStringList{"Faturas Baixadas."});
    const db::Dataset pagamento =
        connection().query("SELECT idPagamento, dtPagamento, vlPagamento FROM tbgPagamento");
    ASSERT_EQ(pagamento.rowCount(), 1);
    EXPECT_EQ(pagamento.value(0, "vlPagamento").toDecimal(2), db::Decimal(4045, 2));
    EXPECT_EQ(pagamento.value(0, "dtPagamento").toDateTime(), QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
    const db::Dataset ligacoes =
        connection().query("SELECT idFatura FROM tbgFaturaPagamento ORDER BY idFatura");
    ASSERT_EQ(ligacoes.rowCount(), 2);
    EXPECT_EQ(ligacoes.value(0, 0).toInt(), faturas[0]);
    EXPECT_EQ(ligacoes.value(1, 0).toInt(), faturas[2]);
    EXPECT_EQ(id("SELECT COUNT(*) FROM tbgPagamentoDoc"), 1);
    EXPECT_EQ(pagas(), 2);
}

TEST_F(BaixaRetroativa, CancelledDocumentsSettleNothingAndResetTheWindow)
{
    noDialogo["TfrmDocumentosDaBaixa"] = [](QDialog &d) {
        clica(d, "btnCancelar");
        return d.result();
    };
    TfrmBaixaRetroativaSolv f;
    mostra(f);
    marca(f, {1});
    f.chkBaixaDocumentoRetroativo->setChecked(true);
    baixa(f, "rafael.barbosa", "10032025");
    EXPECT_EQ(
        interface->textos(),
        QStringList{"A opção 'Registrar Documentos' está marcada, mas não foi registrado nenhum documento.\n"
                    "NENHUMA FATURA FOI BAIXADA!"});
    EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Erro);
    EXPECT_EQ(pagas(), 0);
    EXPECT_EQ(id("SELECT COUNT(*) FROM tbgPagamento"), 0);
    EXPECT_EQ(referencias(f).size(), 3);
    EXPECT_EQ(f.LsvFaturas->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f.CmbUsuario->currentIndex(), 0);
    EXPECT_EQ(TGeral::RetornaNumeros(f.EdtDtBaixa->text()), "");
}

TEST_F(BaixaRetroativa, AnInvoiceSettledMeanwhileAtAnotherDeskIsRefusedAndTheOthersGoOn)
{
    TfrmBaixaRetroativaSolv f;
    mostra(f);
    marca(f, {0, 1, 2});
    // Another desk settles the middle invoice after this window listed it.
    connection().execute("UPDATE cntFatura SET dtPago = '2025-03-12 09:00:00', vlPago = vlFatura, "
                         "idPessoaBaixa = :admin WHERE idFatura = :id",
                         {{"admin", local->idUsuario}, {"id", faturas[1]}});
    baixa(f, "rafael.barbosa", "10032025");
    EXPECT_EQ(interface->textos(), (QStringList{"Erro ao Baixar.", "Faturas Baixadas."}));
    EXPECT_EQ(fatura(faturas[0]).value(0, "idPessoaBaixa").toInt(), rafael);
    EXPECT_EQ(fatura(faturas[2]).value(0, "idPessoaBaixa").toInt(), rafael);
    const db::Dataset primeira = fatura(faturas[1]);
    EXPECT_EQ(primeira.value(0, "dtPago").toDateTime(), QDateTime(QDate(2025, 3, 12), QTime(9, 0)));
    EXPECT_EQ(primeira.value(0, "idPessoaBaixa").toInt(), local->idUsuario);

    // With every chosen invoice refused, the failure stands alone.
    escolheNoLocalizador(1, "2"); // the demo private sale
    clica(f, "BtnOutroContrato");
    marca(f, {0});
    connection().execute(
        "UPDATE cntFatura SET flExcluida = 1 WHERE idFatura IN "
        "(SELECT FV.idFatura FROM slvFaturaVenda FV INNER JOIN slvVenda V ON V.idVenda = FV.idVenda "
        "WHERE V.cdVenda = 2)");
    interface->mensagens.clear();
    baixa(f, "rafael.barbosa", "10032025");
    EXPECT_EQ(interface->textos(), QStringList{"Erro ao Baixar."});
    EXPECT_TRUE(referencias(f).isEmpty());
}

} // namespace
