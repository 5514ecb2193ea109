/*
 * Asks for the text of one collection note and stores it for a rental or a sale. FormShow fills
 * the date box for display, while btnSalvarClick reads the server's time afresh for the stored
 * moment, runs the procedure and closes with Ok.
 */
#include "operations/ufrmCadHistoricoCobranca.h"

#include "controls/TextoLimitado.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCadHistoricoCobranca::TfrmCadHistoricoCobranca(QWidget *parent)
    : TfrmSimples(parent), spiHistoricoCobranca(DM->ADOConnection1, "dbo.SPIslvHistoricoCobranca2")
{
    setWindowTitle("Cadasto Historico de Cobranca");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto *titulo = new QLabel("Histórico de Cobrança", this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    negrito.setPointSizeF(negrito.pointSizeF() * 1.3);
    titulo->setFont(negrito);
    edtData = new QLineEdit(this);
    edtData->setObjectName("edtData");
    edtData->setReadOnly(true);
    edtData->setMaximumWidth(110);
    auto *prompt = new QLabel("Digite o texto:", this);
    mmoDsHistorico = new QPlainTextEdit(this);
    mmoDsHistorico->setObjectName("mmoDsHistorico");
    // Tab moves on to the button instead of entering a tab character in the note.
    mmoDsHistorico->setTabChangesFocus(true);
    // The length is bounded here; btnSalvarClick tests for an empty text but not for a long one.
    LimitaTexto(mmoDsHistorico, 250);
    prompt->setBuddy(mmoDsHistorico);
    btnSalvar = new QPushButton("&Salvar", this);
    btnSalvar->setObjectName("btnSalvar");
    btnSalvar->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(edtData);
    layout->addWidget(prompt);
    layout->addWidget(mmoDsHistorico, 1);
    layout->addWidget(btnSalvar, 0, Qt::AlignRight);
    setFixedSize(460, 300);

    spiHistoricoCobranca.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
}

void TfrmCadHistoricoCobranca::FormShow()
{
    TfrmSimples::FormShow();
    edtData->setText(Local->dtServidor.date().toString("dd/MM/yyyy"));
    mmoDsHistorico->setFocus();
}

void TfrmCadHistoricoCobranca::btnSalvarClick()
{
    if (mmoDsHistorico->toPlainText().isEmpty()) {
        Local->MSG_OK("Texto do Histórico não pode estar vazio!", false);
        return;
    }
    spiHistoricoCobranca.setParam("@dtHistoricoCobranca", Local->DataServidor());
    spiHistoricoCobranca.setParam("@dsHistoricoCobranca", mmoDsHistorico->toPlainText());
    // One of the two keys is filled and the other is null: with idChaveRegistro 15 and flLocacao
    // true, @idLocacao is 15 and @idVenda null.
    spiHistoricoCobranca.setParam("@idLocacao", flLocacao ? db::Value(idChaveRegistro) : db::Value());
    spiHistoricoCobranca.setParam("@idVenda", flLocacao ? db::Value() : db::Value(idChaveRegistro));
    spiHistoricoCobranca.setParam("@idUsuario", Local->idUsuario);
    spiHistoricoCobranca.execute();
    // Reached after execute returns, so an exception there leaves the dialog open with its text.
    Fecha(ModalResult::Ok);
}
