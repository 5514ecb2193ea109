#include "registers/ufrmLocalizaContrato.h"

#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

enum class Comparacao { Igual, Prefixo, Numero };

// The condition of each item of cmbLocalizaPor, for the holder part and the dependant part.
struct ChaveDePesquisa
{
    const char *item;
    const char *titular;
    const char *dependente;
    Comparacao comparacao;
};

const ChaveDePesquisa kChaves[] = {
    {"Contrato", "C.cdContrato = :texto", "C.cdContrato = :texto", Comparacao::Numero},
    {"Nome", "P.nmPessoaOriginal Like :texto", "PD.nmPessoaOriginal Like :texto", Comparacao::Prefixo},
    {"Nome Social", "P.dsNomeSocial Like :texto", "PD.dsNomeSocial Like :texto", Comparacao::Prefixo},
    {"CPF", "P.cdCPF = :texto", "PD.cdCPF = :texto", Comparacao::Igual},
    {"CNPJ", "P.cdCNPJ = :texto", "P.cdCNPJ = :texto", Comparacao::Igual},
    {"Contrato Antigo", "C.idCliente = :texto", "C.idCliente = :texto", Comparacao::Numero},
};

// The columns of one part of the search; `pessoa` is the alias of the person the row is about (the holder
// P or the dependant PD). Type of person and cdCPF always come from the holder.
QString colunas(const QString &pessoa, const QString &tipo)
{
    return QString(
               "Select C.idContrato, %1.idPessoa, C.cdContrato, P.nmPessoa As Titular, %1.nmPessoa, "
               "'%2' As Tipo, "
               "Case When P.flPessoaFisica = 1 Then 'Pes. Física' Else 'Pes. Jurídica' End As TipoDePessoa, "
               "%1.cdTelefones, E.nmLogradouro, E.nmBairro, E.nmCidade, E.sgEstado, "
               "C.nnEnderecoReside, C.dsComplementoReside, C.dsPontoRefReside, %1.dtNascimento, "
               "F.nmFilial, F.idFilial, C.idStatus, FA.dtAdesao As dtNovaAdesao, FA.QtdVencidas, "
               "Case When P.flPessoaFisica = 1 Then P.cdCPF Else P.cdCNPJ End As cdCPF, "
               "%1.cdCPF As cdCPFdaPessoa, C.idStatusAdimplenciaComercial, P.flPessoaFisica ")
        .arg(pessoa, tipo);
}

const char kJuncoes[] =
    "From cntContrato C With (NoLock) "
    "Inner Join vwEndereco E With (NoLock) On E.idLogradouro = C.idLogradouroReside "
    "Inner Join vwPessoa P With (NoLock) On P.idPessoa = C.idPessoa "
    "Inner Join tbgFilial F With (NoLock) On F.idFilial = C.idFilial "
    "Inner Join vwQtdFaturaAbertaContrato FA With (NoLock) On FA.idContrato = C.idContrato ";

const char kJuncoesDependente[] = "Inner Join cntDependente D With (NoLock) On D.idContrato = C.idContrato "
                                  "Inner Join vwPessoa PD With (NoLock) On PD.idPessoa = D.idPessoa ";

} // namespace

TfrmLocalizaContrato::TfrmLocalizaContrato(QWidget *parent) : TfrmSimples(parent), qry(DM->ADOConnection1)
{
    setWindowTitle("Localizar Contrato");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setSizeGripEnabled(true);
    setMinimumSize(640, 360);
    resize(900, 480);

    cmbLocalizaPor = new QComboBox(this);
    cmbLocalizaPor->setObjectName("cmbLocalizaPor");
    for (const auto &chave : kChaves)
        cmbLocalizaPor->addItem(chave.item);
    cmbLocalizaPor->setCurrentIndex(0);
    edtLocaliza = new TMaskEdit(this);
    edtLocaliza->setObjectName("edtLocaliza");
    RdbSomenteAssociados = new QRadioButton("&Somente Associados", this);
    RdbSomenteAssociados->setObjectName("RdbSomenteAssociados");
    RdbSomenteAssociados->setChecked(true);
    RdbAssociadosEDependentes = new QRadioButton("&Associados e Dependentes", this);
    RdbAssociadosEDependentes->setObjectName("RdbAssociadosEDependentes");
    dbg = new TDBGrid(this);
    dbg->setObjectName("dbg");

    auto *rotuloPor = new QLabel("Localizar por:", this);
    rotuloPor->setBuddy(cmbLocalizaPor);
    auto *rotuloTexto = new QLabel("Informação a ser pesquisada:", this);
    rotuloTexto->setBuddy(edtLocaliza);
    auto *pesquisa = new QGridLayout;
    pesquisa->addWidget(rotuloPor, 0, 0);
    pesquisa->addWidget(cmbLocalizaPor, 1, 0);
    pesquisa->addWidget(rotuloTexto, 0, 1);
    pesquisa->addWidget(edtLocaliza, 1, 1);
    auto *opcoes = new QVBoxLayout;
    opcoes->addWidget(RdbSomenteAssociados);
    opcoes->addWidget(RdbAssociadosEDependentes);
    pesquisa->addLayout(opcoes, 0, 2, 2, 1);
    pesquisa->setColumnStretch(1, 1);
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(pesquisa);
    principal->addWidget(dbg, 1);

    connect(cmbLocalizaPor, &QComboBox::currentIndexChanged, this, [this] { cmbLocalizaPorChange(); });
    connect(edtLocaliza, &QLineEdit::returnPressed, this, [this] { EdtLocalizaKeyDown(); });
    connect(dbg, &TDBGrid::linhaEscolhida, this, [this] { dbgDblClick(); });
    AvisaFalhaDeLeitura(dbg);
}

void TfrmLocalizaContrato::FormShow()
{
    TfrmSimples::FormShow();
    edtLocaliza->setFocus();
    FocalizaLista = true;
}

bool TfrmLocalizaContrato::FormKeyDown(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        Fecha(ModalResult::Cancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(evento);
}

void TfrmLocalizaContrato::EdtLocalizaKeyDown()
{
    if (edtLocaliza->text().trimmed().isEmpty()) {
        Local->MSG_OK("Digite a informação a ser pesquisada.", true);
        edtLocaliza->setFocus();
        return;
    }
    Montaqry();
}

void TfrmLocalizaContrato::cmbLocalizaPorChange()
{
    const QString item = cmbLocalizaPor->currentText().toUpper();
    if (item.contains("CPF"))
        edtLocaliza->setEditMask("!999.999.999-99;0;_");
    else if (item.contains("CNPJ"))
        edtLocaliza->setEditMask("!99.999.999/9999-99;0;_");
    else
        edtLocaliza->setEditMask("");
}

db::Value TfrmLocalizaContrato::textoPesquisado()
{
    const ChaveDePesquisa &chave = kChaves[qMax(0, cmbLocalizaPor->currentIndex())];
    const QString texto = edtLocaliza->text();
    switch (chave.comparacao) {
    case Comparacao::Prefixo:
        return texto + "%";
    case Comparacao::Igual:
        return texto;
    case Comparacao::Numero:
        break;
    }
    // Contract numbers are integer columns: other text would be a conversion error on the server.
    static const QRegularExpression digitos("^\\d{1,18}$");
    if (!digitos.match(texto.trimmed()).hasMatch()) {
        Local->MSG_OK(QString("Digite somente números para localizar por %1.").arg(chave.item), true);
        edtLocaliza->setFocus();
        return {};
    }
    return texto.trimmed().toLongLong();
}

void TfrmLocalizaContrato::Montaqry()
{
    const db::Value texto = textoPesquisado();
    if (texto.isNull())
        return;
    qry.close();
    qry.setSql({});
    const ChaveDePesquisa &chave = kChaves[qMax(0, cmbLocalizaPor->currentIndex())];
    QString sql = colunas("P", "Titular") + kJuncoes + "Where 1 = 1 And " + chave.titular;
    if (RdbAssociadosEDependentes->isChecked())
        sql += QString(" Union ") + colunas("PD", "Dependente") + kJuncoes + kJuncoesDependente +
               "Where 1 = 1 And " + chave.dependente;
    sql += " Order By nmPessoa";
    qry.setSql(sql);
    qry.setParam("texto", texto);
    qry.openForBrowsing();
    dbg->mostraCursor(qry);

    if (!qry.isEmpty()) {
        montaColunas();
        if (FocalizaLista)
            dbg->setFocus();
        return;
    }
    Local->MSG_OK("Nenhum Contrato foi localizado!", false);
    if (isVisible()) {
        edtLocaliza->setText("");
        edtLocaliza->setFocus();
    }
}

void TfrmLocalizaContrato::montaColunas()
{
    static const struct
    {
        const char *campo;
        const char *titulo;
        int largura;
    } kColunas[] = {
        {"cdContrato", "Contrato", 50},
        {"nmPessoa", "Nome", 200},
        {"Tipo", "Tipo", 80},
        {"cdCPFdaPessoa", "CPF da Pessoa", 80},
        {"cdTelefones", "Telefone", 80},
        {"nmLogradouro", "Endereço", 180},
        {"nnEnderecoReside", "Nº", 30},
        {"dsComplementoReside", "Complemento", 200},
        {"nmBairro", "Bairro", 130},
        {"nmCidade", "Cidade", 130},
        {"sgEstado", "Estado", 40},
        {"nmFilial", "Filial", 130},
        {"cdCPF", "CPF do Titular", 80},
    };
    dbg->modelo()->limpaColunas();
    for (const auto &coluna : kColunas)
        TGeral::AdicionaColuna(coluna.campo, coluna.titulo, coluna.largura, dbg, TSemFormato);
}

void TfrmLocalizaContrato::dbgDblClick()
{
    if (!qry.isEmpty())
        Fecha(ModalResult::Ok);
}
