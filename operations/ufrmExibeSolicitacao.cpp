#include "operations/ufrmExibeSolicitacao.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmExibeSolicitacao::TfrmExibeSolicitacao(QWidget *parent) : TfrmSimples(parent)
{
    setWindowTitle("Solicitação de Exclusão");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    EdtDtOS = new TMaskEdit(this);
    EdtDtOS->setObjectName("EdtDtOS");
    EdtDtOS->setEditMask("!99/99/9999;1;_");
    EdtDtOS->setMaximumWidth(110);
    edtAtendente = new QLineEdit(this);
    edtAtendente->setObjectName("edtAtendente");
    edtIndeferir = new QPlainTextEdit(this);
    edtIndeferir->setObjectName("edtIndeferir");
    for (QWidget *campo : std::initializer_list<QWidget *>{EdtDtOS, edtAtendente, edtIndeferir})
        campo->setEnabled(false);
    btnVoltar = new QPushButton("Voltar", this);
    btnVoltar->setObjectName("btnVoltar");
    btnVoltar->setAutoDefault(false);

    auto *campos = new QFormLayout;
    campos->addRow("Data do Atendimento", EdtDtOS);
    campos->addRow("Atendente", edtAtendente);
    campos->addRow("Motivo Indeferimento", edtIndeferir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos, 1);
    layout->addWidget(btnVoltar, 0, Qt::AlignRight);
    setFixedSize(460, 280);
    connect(btnVoltar, &QPushButton::clicked, this, [this] { Fecha(ModalResult::Ok); });
}

void TfrmExibeSolicitacao::FormShow()
{
    TfrmSimples::FormShow();
    MontaSolicitacao();
}

void TfrmExibeSolicitacao::MontaSolicitacao()
{
    const db::Dataset resposta = DM->ADOConnection1.query(
        QString("SELECT TOP 1 S.dtAtendida, S.dsAtendimento, P.nmPessoa "
                "FROM dbo.slvSolicitacao S WITH (NOLOCK) "
                "LEFT JOIN dbo.tbgPessoa P WITH (NOLOCK) ON P.idPessoa = S.idUsuarioAtende "
                "WHERE S.%1 = :id AND S.idUsuarioAtende IS NOT NULL ORDER BY S.idSolicitacao DESC")
            .arg(Locacao ? "idLocacao" : "idVenda"),
        {{"id", id}});
    EdtDtOS->clear();
    edtAtendente->clear();
    edtIndeferir->clear();
    if (resposta.isEmpty())
        return;
    const db::Value data = resposta.value(0, "dtAtendida");
    EdtDtOS->setText(data.isNull() ? QString() : data.toDate().toString("dd/MM/yyyy"));
    edtAtendente->setText(resposta.value(0, "nmPessoa").toString().trimmed());
    edtIndeferir->setPlainText(resposta.value(0, "dsAtendimento").toString().trimmed());
}
