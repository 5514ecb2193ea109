#include "operations/ufrmImpLocacao.h"

#include "data/uDM.h"
#include "operations/uHistoricoDaLocacao.h"
#include "operations/ufrmLocalizaLocacao.h"
#include "platform/report/Report.h"
#include "services/uLocal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmImpLocacao::TfrmImpLocacao(QWidget *parent)
    : TfrmSimples(parent), SPIHistorico(DM->ADOConnection1, "dbo.SPIslvHistorico")
{
    historicoDaLocacao::Prepara(SPIHistorico);

    const auto rotulo = [this](const char *nome, const QString &texto) {
        auto *label = new QLabel(texto, this);
        label->setObjectName(nome);
        return label;
    };
    lblContrato = rotulo("lblContrato", "Contrato : ");
    lblLocacao = rotulo("lblLocacao", "Locação : ");
    lblTitular = rotulo("lblTitular", "Solicitante : ");
    btnImprimir = new QPushButton("Visualizar", this);
    btnImprimir->setObjectName("btnImprimir");
    btnOutraLocacao = new QPushButton("Outra Locação", this);
    btnOutraLocacao->setObjectName("btnOutraLocacao");
    for (QPushButton *botao : {btnImprimir, btnOutraLocacao})
        botao->setAutoDefault(false);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnOutraLocacao);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(lblContrato);
    principal->addWidget(lblLocacao);
    principal->addWidget(lblTitular);
    principal->addSpacing(8);
    principal->addLayout(botoes);
    lblTitular->setMinimumWidth(400);
    // A fixed single border.
    principal->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnOutraLocacao, &QPushButton::clicked, this, [this] { btnOutraLocacaoClick(); });
}

bool TfrmImpLocacao::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento) || TfrmSimples::FormKeyDown(evento);
}

void TfrmImpLocacao::btnOutraLocacaoClick()
{
    TfrmLocalizaLocacao localiza;
    localiza.setModal(true);
    if (Local->Interface().executaModal(localiza) != int(ModalResult::Ok) || !localiza.qry.isOpen() ||
        localiza.qry.recordIndex() < 0)
        return;
    idLocacao = int(localiza.qry.field("idLocacao").toInt());
    lblContrato->setText("Contrato : " + localiza.qry.field("Contrato").toString().trimmed());
    lblLocacao->setText("Locação : " + localiza.qry.field("Locacao").toString().trimmed());
    const QString solicitante =
        Local
            ->Volte("SELECT P.nmPessoa FROM dbo.slvLocacao L "
                    "INNER JOIN dbo.tbgPessoa P ON P.idPessoa = L.idPessoaSolicitante "
                    "WHERE L.idLocacao = :id",
                    "nmPessoa", QString(), {{"id", idLocacao}})
            .toString()
            .trimmed();
    lblTitular->setText("Solicitante : " + solicitante);
}

void TfrmImpLocacao::InserirHistorico(const QString &Mensagem)
{
    historicoDaLocacao::Insere(SPIHistorico, idLocacao, Mensagem);
}

bool TfrmImpLocacao::MostraRelatorio(report::Report &Relatorio, const QString &Modelo)
{
    if (!Local->CarregaRelatorio(Modelo, Relatorio)) {
        Local->MSG_OK(Relatorio.error(), true);
        return false;
    }
    // The workstation's clock follows the server's; reading the server's keeps a printout's time true.
    Relatorio.options().printTime = Local->DataServidor();
    return Local->VisualizaRelatorio(Relatorio, report::Report::standardExporters());
}

void TfrmImpLocacao::AbreParaALocacao(db::Query &Qry, const QString &Sql) const
{
    Qry.close();
    Qry.setSql(Sql);
    Qry.params().clear();
    Qry.setParam("idLocacao", idLocacao);
    Qry.open();
}
