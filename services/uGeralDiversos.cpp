// Splash window, masked input dialog and the queries the services object hands to callers.
#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "services/uGeral.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

void TGeral::MSG_Carregando(const QString &PStr)
{
    CarregandoFechar();
    auto *janela = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    janela->setObjectName("frmCarregando");
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->setWindowOpacity(220.0 / 255.0);
    auto *rotulo = new QLabel(PStr, janela);
    rotulo->setObjectName("lblMensagem");
    rotulo->setAlignment(Qt::AlignCenter);
    rotulo->setWordWrap(true);
    QFont fonte = rotulo->font();
    fonte.setPointSize(16);
    rotulo->setFont(fonte);
    auto *layout = new QGridLayout(janela);
    layout->addWidget(rotulo);
    QWidget *principal = AreaMDI ? AreaMDI->window() : QApplication::activeWindow();
    const QRect area = principal ? principal->geometry() : QApplication::primaryScreen()->availableGeometry();
    janela->setGeometry(area);
    janela->show();
    janela->repaint();
    LCarregando = janela;
}

void TGeral::CarregandoFechar()
{
    if (LCarregando)
        LCarregando->close();
    LCarregando = nullptr;
}

bool TGeral::InputComMascara(const QString &Titulo, const QString &Mensagem, const QString &Mask,
                             QString &Valor)
{
    return PerguntaTexto(Titulo, Mensagem, Mask, Valor) && !Valor.trimmed().isEmpty();
}

bool TGeral::InputBox(const QString &Titulo, const QString &Mensagem, QString &Valor)
{
    return PerguntaTexto(Titulo, Mensagem, {}, Valor);
}

bool TGeral::PerguntaTexto(const QString &Titulo, const QString &Mensagem, const QString &Mask,
                           QString &Valor)
{
    Valor.clear();
    QDialog dialogo(QApplication::activeWindow());
    dialogo.setObjectName("frmInputComMascara");
    dialogo.setWindowTitle(Titulo);
    auto *rotulo = new QLabel(Mensagem, &dialogo);
    auto *edit = new TMaskEdit(&dialogo);
    edit->setObjectName("edtValor");
    edit->setEditMask(Mask);
    auto *ok = new QPushButton("OK", &dialogo);
    ok->setObjectName("btnOK");
    auto *cancelar = new QPushButton("Cancelar", &dialogo);
    cancelar->setObjectName("btnCancelar");
    auto *layout = new QGridLayout(&dialogo);
    layout->addWidget(rotulo, 0, 0, 1, 3);
    layout->addWidget(edit, 1, 0, 1, 3);
    layout->addWidget(ok, 2, 1);
    layout->addWidget(cancelar, 2, 2);
    layout->setColumnStretch(0, 1);
    QObject::connect(ok, &QPushButton::clicked, &dialogo, [&dialogo] { dialogo.done(int(ModalResult::Ok)); });
    QObject::connect(cancelar, &QPushButton::clicked, &dialogo,
                     [&dialogo] { dialogo.done(int(ModalResult::Cancel)); });
    dialogo.resize(std::max(200, dialogo.sizeHint().width()), 150);
    if (Interface().executaModal(dialogo) != int(ModalResult::Ok))
        return false;
    Valor = edit->text();
    return true;
}

std::unique_ptr<db::Query> TGeral::NovaQuery(const QString &Comando, db::Connection *Conexao) const
{
    auto consulta = std::make_unique<db::Query>(Conexao ? *Conexao : DM->ADOConnection1, Comando);
    consulta->open();
    return consulta;
}

void TGeral::CarregaCombo(QComboBox *CB, const QString &Comando, const QString &Campo, bool Todos) const
{
    const db::Dataset dados = DM->ADOConnection1.query(Comando);
    CB->clear();
    if (Todos)
        CB->addItem("TODOS");
    for (int linha = 0; linha < dados.rowCount(); ++linha)
        CB->addItem(dados.value(linha, Campo).toString());
}
