#include "operations/uCamposDoBalcao.h"

#include "forms/controls/MaskEdit.h"
#include "registers/uEnderecos.h"
#include "registers/ufrmCadLogradouro.h"
#include "services/uLocal.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace balcao {

QLineEdit *campo(QWidget *pai, const char *nome, int tamanho, bool somenteLeitura)
{
    auto *edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    if (tamanho > 0)
        edit->setMaxLength(tamanho);
    edit->setReadOnly(somenteLeitura);
    return edit;
}

TMaskEdit *campoComMascara(QWidget *pai, const char *nome, const char *mascara)
{
    auto *edit = new TMaskEdit(pai);
    edit->setObjectName(nome);
    edit->setEditMask(mascara);
    return edit;
}

QPushButton *botaoDeBusca(QWidget *pai, const char *nome, QLineEdit *edit)
{
    auto *botao = BotaoDoSeletor(pai, nome);
    TGeral::BtnEdit(edit, botao);
    return botao;
}

QLabel *linha(QGridLayout *grade, int linha, int coluna, const QString &rotulo, QWidget *controle,
              int largura)
{
    auto *texto = new QLabel(rotulo, controle->parentWidget());
    texto->setBuddy(controle);
    grade->addWidget(texto, linha, coluna);
    grade->addWidget(controle, linha, coluna + 1, 1, largura);
    return texto;
}

QString mostraData(const db::Value &valor)
{
    return valor.isNull() ? QString() : valor.toDate().toString("dd/MM/yyyy");
}

QString texto(const db::Cursor &qry, const char *campo)
{
    return qry.field(campo).toString().trimmed();
}

bool escolheLogradouro(const QWidget *form, int &idLogradouro)
{
    TfrmCadLogradouro ruas;
    ruas.Secundaria = true;
    ruas.Altera = false;
    ruas.isCadastroContrato = true;
    ruas.move(PosicaoDoSeletor(form));
    ruas.setModal(true);
    if (Local->Interface().executaModal(ruas) != int(ModalResult::Ok))
        return false;
    idLogradouro = Local->Coringa.toInt();
    return true;
}

} // namespace balcao
