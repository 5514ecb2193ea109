#include "operations/uCamposDoBalcao.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "forms/base/ufrmCad_SP.h"
#include "registers/uEnderecos.h"
#include "registers/ufrmCadLogradouro.h"
#include "registers/ufrmLocalizaContrato.h"
#include "services/uLocal.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace balcao {

QDate leData(const QString &texto)
{
    return QDate::fromString(texto.trimmed(), kFormatoData);
}

db::Value dataOuNulo(const QString &texto)
{
    const QDate data = leData(texto);
    return data.isValid() ? db::Value(data) : db::Value();
}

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
    return valor.isNull() ? QString() : valor.toDate().toString(kFormatoData);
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

QToolButton *botaoDaBarra(QToolBar *barra, const char *nome, const QString &texto)
{
    auto *botao = new QToolButton(barra);
    botao->setObjectName(nome);
    botao->setText(texto);
    botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addWidget(botao);
    return botao;
}

void mostraNaBarra(QToolButton *botao, bool visivel)
{
    auto *barra = qobject_cast<QToolBar *>(botao->parentWidget());
    for (QAction *acao : barra->actions())
        if (barra->widgetForAction(acao) == botao)
            acao->setVisible(visivel);
}

QMenu *menuDoBotao(QWidget *dono, QToolButton *botao, const char *nome,
                   std::initializer_list<ItemDoMenu> itens, QToolButton::ToolButtonPopupMode modo)
{
    auto *menu = new QMenu(dono);
    menu->setObjectName(nome);
    for (const ItemDoMenu &item : itens) {
        QAction *acao = menu->addAction(item.texto);
        acao->setObjectName(item.nome);
        if (item.tag != 0)
            acao->setProperty("Tag", item.tag);
        QObject::connect(acao, &QAction::triggered, dono, item.acao);
    }
    botao->setMenu(menu);
    botao->setPopupMode(modo);
    return menu;
}

db::Dataset ItensDoTombamento(const QString &sql, const QLineEdit *edtCdTombamento)
{
    const db::Dataset itens =
        DM->ADOConnection1.query(sql, {{"tombamento", edtCdTombamento->text().trimmed()}});
    if (itens.isEmpty())
        Local->MSG_OK("O item não foi localizado. Verifique se digitou o código de tombamento corretamente",
                      true);
    return itens;
}

void MostraItem(int idItemLocal, QLineEdit *edtCdTombamento, QLineEdit *edtNmItem)
{
    const db::Dataset item =
        DM->ADOConnection1.query("SELECT I.cdTombamento, I.nmItem + ' / ' + I.nmLocalCompleto AS Item "
                                 "FROM dbo.vwItemLocal I WHERE I.idItemLocal = :id",
                                 {{"id", idItemLocal}});
    if (item.isEmpty()) {
        Local->MSG_OK("O item não foi localizado.", true);
        return;
    }
    edtCdTombamento->setText(item.value(0, "cdTombamento").toString().trimmed());
    edtNmItem->setText(item.value(0, "Item").toString().trimmed());
}

void MontaAoMostrar(QTabWidget *abas, QWidget *pagina, QTreeWidget *lista,
                    const std::function<bool()> &temRegistro, const std::function<void()> &monta)
{
    QObject::connect(abas, &QTabWidget::currentChanged, pagina, [=](int indice) {
        if (abas->widget(indice) != pagina)
            return;
        if (temRegistro())
            monta();
        else
            lista->clear();
    });
}

namespace {

class PrimeiraAoEntrar : public QObject
{
public:
    explicit PrimeiraAoEntrar(QTreeWidget *lista) : QObject(lista), lista_(lista) {}

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::FocusIn && lista_->topLevelItemCount() > 0) {
            lista_->setCurrentItem(lista_->topLevelItem(0));
            lista_->topLevelItem(0)->setSelected(true);
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    QTreeWidget *lista_;
};

} // namespace

void SelecionaPrimeiraAoEntrar(QTreeWidget *lista)
{
    lista->installEventFilter(new PrimeiraAoEntrar(lista));
}

void CamposDoContrato::criaContrato(QWidget *aba, QGridLayout *grade, const QString &rotulo)
{
    edtContrato = campo(aba, "edtContrato", 0, true);
    btnContrato = botaoDeBusca(aba, "btnContrato", edtContrato);
    edtPlano = campo(aba, "edtPlano", 0, true);
    edtNome = campo(aba, "edtNome", 0, true);
    edtAdesao = campo(aba, "edtAdesao", 0, true);
    edtNascimento = campo(aba, "edtNascimento", 0, true);
    EdtCPF = campo(aba, "EdtCPF", 0, true);
    EdtRG = campo(aba, "EdtRG", 0, true);
    linha(grade, 0, 0, rotulo, edtContrato);
    linha(grade, 0, 2, "Plano", edtPlano, 3);
    linha(grade, 1, 0, "Titular", edtNome, 3);
    linha(grade, 1, 4, "Adesão", edtAdesao);
    linha(grade, 2, 0, "Nascimento", edtNascimento);
    linha(grade, 2, 2, "CPF", EdtCPF);
    linha(grade, 2, 4, "RG", EdtRG);
}

void CamposDoContrato::limpaContrato()
{
    for (QLineEdit *edit : {edtContrato, edtPlano, edtNome, edtAdesao, edtNascimento, EdtCPF, EdtRG})
        edit->clear();
}

void CamposDoContrato::mostraContrato(const db::Dataset &contrato, int linha)
{
    const auto valor = [&](const char *nome) { return contrato.value(linha, nome).toString().trimmed(); };
    edtContrato->setText(valor("cdContrato"));
    edtPlano->setText(valor("dsServicos"));
    edtNome->setText(valor("nmPessoa"));
    edtAdesao->setText(valor("dtAdesao"));
    edtNascimento->setText(valor("dtNascimento"));
    EdtCPF->setText(valor("cdCPF"));
    EdtRG->setText(valor("cdRG"));
}

int EscolheContrato()
{
    TfrmLocalizaContrato localiza;
    localiza.setModal(true);
    if (Local->Interface().executaModal(localiza) != int(ModalResult::Ok)) {
        localiza.qry.close();
        return 0;
    }
    return int(localiza.qry.field("idContrato").toInt());
}

bool ExigeContrato(int idContrato, QTabWidget *abas, QWidget *aba, QWidget *edtContrato)
{
    if (idContrato != 0)
        return true;
    Local->MSG_OK("O Contrato é Obrigatório!", true);
    abas->setCurrentWidget(aba);
    edtContrato->setFocus();
    return false;
}

bool recusa(QTabWidget *abas, const QString &mensagem, QWidget *aba, QWidget *foco)
{
    Local->MSG_OK(mensagem, true);
    abas->setCurrentWidget(aba);
    foco->setFocus();
    return false;
}

void MontaLista(TfrmCad_SP &form, const ListaDoCadastro &lista, bool PreencherCampos)
{
    const TOperacao op = form.GetOp();
    QString sql = lista.selecao.arg(op == TOperacao::l || PreencherCampos ? "" : "TOP 0");
    db::Query &qry = form.QRY;
    qry.params().clear();
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos) {
        sql += " WHERE " + lista.chave + " = :chave";
        qry.setParam("chave", form.ChaveID);
    } else if (op == TOperacao::l) {
        const QString digitado = form.EdtTextoLocaliza->text().trimmed();
        const int criterio = form.cmbLocalizaPor->currentIndex();
        if (criterio < lista.codigos.size()) {
            bool numero = false;
            const int codigo = digitado.toInt(&numero);
            sql += " WHERE " + lista.codigos[criterio] + " = :codigo";
            qry.setParam("codigo", numero ? db::Value(codigo) : db::Value());
        } else {
            const int nome = criterio - lista.codigos.size();
            const QString busca = lista.nomes.value(nome) + " LIKE :texto";
            const QString origem = lista.origensDosNomes.value(nome);
            sql += " WHERE " +
                   (origem.isEmpty()
                        ? busca
                        : QString("%1 IN (SELECT %1 FROM %2 WHERE %3)").arg(lista.ordem, origem, busca));
            qry.setParam("texto", digitado + "%");
        }
    }
    qry.setSql(sql + " ORDER BY " + lista.ordem);
}

QString ValorCobradoDaVenda(const QString &venda, const QString &movimento)
{
    return QString("ISNULL(%1.vlCobrado, CAST(%2.qtMovimento * %1.vlItem - %1.vlDesconto AS DECIMAL(18,2)))")
        .arg(venda, movimento);
}

} // namespace balcao
