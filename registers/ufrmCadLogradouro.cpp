#include "registers/ufrmCadLogradouro.h"

#include "controls/MaskEdit.h"
#include "registers/ufrmCadBairro.h"
#include "registers/ufrmCadDistrito.h"
#include "registers/ufrmLogradourosSemelhantes.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kMascaraCEP = "99999\\-999;1;_";
const QString kCEPVazio = "     -   ";

} // namespace

TfrmCadLogradouro::TfrmCadLogradouro(QWidget *parent) : TfrmCadGeografia(parent)
{
    setWindowTitle("Cadastro de Logradouros");
    DefineTags(102014000);
    cmbLocalizaPor->addItems({"Nome", "Bairro", "Cidade", "CEP"});

    edtNmLogradouro = CampoDoCadastro(tbsDados, "edtNmLogradouro", 100);
    edtCdCEP = new TMaskEdit(tbsDados);
    edtCdCEP->setObjectName("edtCdCEP");
    edtCdCEP->setEditMask(kMascaraCEP);
    edtCdCEP->setMaxLength(9);
    edtCdCEP->installEventFilter(this);
    edtNmBairro = CampoDoPai(tbsDados, "edtNmBairro");
    edtNmCidade = CampoDoPai(tbsDados, "edtNmCidade");
    edtNmEstado = CampoDoPai(tbsDados, "edtNmEstado");
    edtSgEstado = CampoDoPai(tbsDados, "edtSgEstado");
    edtDistrito = CampoDoPai(tbsDados, "edtDistrito");
    BtnBairro =
        CriaBotaoDoPai("BtnBairro", edtNmBairro, "(Ao alterar o logradouro não é permitido mudar de bairro)");
    btnDistrito = BotaoDoSeletor(tbsDados, "btnDistrito");
    auto *distrito = new QHBoxLayout;
    distrito->addWidget(edtDistrito, 1);
    distrito->addWidget(btnDistrito);
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow("Nome do Logradouro", edtNmLogradouro);
    dados->addRow("CEP", edtCdCEP);
    dados->addRow("Bairro", edtNmBairro);
    dados->addRow("Cidade", edtNmCidade);
    dados->addRow("Estado", edtNmEstado);
    dados->addRow("UF", edtSgEstado);
    dados->addRow("Distrito (Opcional)", distrito);
    dados->addRow(lblAviso);
    connect(BtnBairro, &QPushButton::clicked, this, [this] { EscolhePai<TfrmCadBairro>(idBairro); });
    connect(btnDistrito, &QPushButton::clicked, this, [this] { EscolhePai<TfrmCadDistrito>(idDistrito); });
    connect(cmbLocalizaPor, &QComboBox::activated, this, [this] { cmbLocalizaPorClick(); });

    DeclaraProcedimentos("dbo.SPItbgLogradouro3", "dbo.SPUtbgLogradouro3", "dbo.SPDtbgLogradouro2",
                         "@idLogradouro", db::ParamDirection::InOut);
}

void TfrmCadLogradouro::MontaQry(bool PreencherCampos)
{
    const QString colunas =
        "SELECT L.idLogradouro, L.cdCEP, L.nmLogradouro, L.idBairro, L.idDistrito, "
        "L.flHomologado, E.sgEstado AS 'UF', C.nmCidade AS 'Cidade', B.nmBairro AS 'Bairro', "
        "L.nmLogradouro AS 'Nome do Logradouro', L.cdCEP AS 'CEP', L.flHomologado AS "
        "'Homologado' ";
    const QString condicao = CondicaoDaLista(*this, "L.idLogradouro",
                                             {{"L.nmLogradouro LIKE :texto"},
                                              {"B.nmBairro LIKE :texto", Busca::ComecaCom},
                                              {"C.nmCidade LIKE :texto", Busca::ComecaCom},
                                              {"L.cdCEP = :texto", Busca::Igual}},
                                             PreencherCampos);
    const QString filtro = condicao.isEmpty() ? QString() : " AND " + condicao;
    // The list is in city, neighbourhood and street name order. Streets without a neighbourhood come
    // first (their city is null); the others are read from the cities in name order, through the
    // indexes, so that the first rows come without sorting every street.
    const QString semBairro =
        colunas +
        "FROM dbo.tbgLogradouro L LEFT JOIN dbo.tbgDistrito D ON D.idDistrito = L.idDistrito "
        "LEFT JOIN dbo.tbgBairro B ON B.idBairro = L.idBairro "
        "LEFT JOIN dbo.tbgCidade C ON C.idCidade = B.idCidade "
        "LEFT JOIN dbo.tbgEstado E ON E.idEstado = C.idEstado WHERE L.idBairro IS NULL" +
        filtro;
    const QString comBairro =
        colunas +
        "FROM dbo.tbgCidade C INNER JOIN dbo.tbgBairro B ON B.idCidade = C.idCidade "
        "INNER JOIN dbo.tbgLogradouro L ON L.idBairro = B.idBairro "
        "LEFT JOIN dbo.tbgDistrito D ON D.idDistrito = L.idDistrito "
        "LEFT JOIN dbo.tbgEstado E ON E.idEstado = C.idEstado WHERE L.idBairro IS NOT NULL" +
        filtro;
    QRY.setSql(ComTopoDaLista(*this,
                              "SELECT X.* FROM (" + semBairro + " UNION ALL " + comBairro +
                                  ") X ORDER BY X.Cidade, X.Bairro, X.nmLogradouro",
                              25));
}

void TfrmCadLogradouro::RetornaDados()
{
    PreencheCampos("SELECT RTRIM(B.nmBairro) AS nmBairro, RTRIM(C.nmCidade) AS nmCidade, "
                   "RTRIM(E.nmEstado) AS nmEstado, RTRIM(E.sgEstado) AS sgEstado FROM dbo.tbgBairro B "
                   "INNER JOIN dbo.tbgCidade C ON C.idCidade = B.idCidade "
                   "INNER JOIN dbo.tbgEstado E ON E.idEstado = C.idEstado WHERE B.idBairro = :id",
                   idBairro,
                   {{"nmBairro", edtNmBairro},
                    {"nmCidade", edtNmCidade},
                    {"nmEstado", edtNmEstado},
                    {"sgEstado", edtSgEstado}});
    PreencheCampos("SELECT RTRIM(nmDistrito) AS nmDistrito FROM dbo.tbgDistrito WHERE idDistrito = :id",
                   idDistrito, {{"nmDistrito", edtDistrito}});
}

void TfrmCadLogradouro::SetVisible()
{
    MostraColunas(dbg, {{"UF", "UF", 20},
                        {"Cidade", "Cidade", 150},
                        {"Bairro", "Bairro", 170},
                        {"Nome do Logradouro", "Nome do Logradouro", 170},
                        {"CEP", "CEP", 80},
                        {"Homologado", "Homologado", 80, TBooleanColumn}});
}

void TfrmCadLogradouro::Parametros(db::StoredProc &procedimento, bool homologado)
{
    procedimento.setParam("@nmLogradouro", edtNmLogradouro->text());
    procedimento.setParam("@cdCEP", edtCdCEP->text());
    procedimento.setParam("@idBairro", edtNmBairro->text().isEmpty() ? db::Value() : db::Value(idBairro));
    procedimento.setParam("@flHomologado", homologado);
    procedimento.setParam("@nmLoginConectado", Local->nmLogin);
    procedimento.setParam("@idDistrito", edtDistrito->text().isEmpty() ? db::Value() : db::Value(idDistrito));
}

void TfrmCadLogradouro::SetDelete()
{
    TfrmCadGeografia::SetDelete();
    SPD.setParam("@nmLoginConectado", Local->nmLogin);
}

void TfrmCadLogradouro::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field("idLogradouro").toInt());
    edtNmLogradouro->setText(QRY.field("nmLogradouro").toString().trimmed());
    edtCdCEP->setText(QRY.field("cdCEP").toString().trimmed());
    idBairro = int(QRY.field("idBairro").toInt());
    idDistrito = int(QRY.field("idDistrito").toInt());
    nmLogradouro = QRY.field("nmLogradouro").toString();
    RetornaDados();
}

void TfrmCadLogradouro::Foco()
{
    edtNmLogradouro->setFocus();
    edtNmLogradouro->selectAll();
}

void TfrmCadLogradouro::LimpaPais()
{
    idBairro = 0;
    idDistrito = 0;
}

void TfrmCadLogradouro::tbtAlteraClick()
{
    if (!Altera) {
        Local->MSG_OK("Não é permitido alterar!", false);
        return;
    }
    TfrmCadGeografia::tbtAlteraClick();
}

bool TfrmCadLogradouro::edtCdCEPExit()
{
    const QString cep = edtCdCEP->text();
    if ((cep.trimmed().size() == 9 || cep == kCEPVazio) && cep != "00000-000")
        return true;
    Local->MSG_OK("CEP incorreto!\r\rQuando um CEP inválido é usado para gerar boleto, vai dar ERRO!\r\r"
                  "Então, para evitar erros futuros, informe o CEP corretamente!",
                  true);
    edtCdCEP->setText(kCEPVazio);
    return false;
}

bool TfrmCadLogradouro::eventFilter(QObject *objeto, QEvent *evento)
{
    // The focus that a message box takes is not the user leaving the edit (Grava checks the CEP itself).
    if (objeto == edtCdCEP && evento->type() == QEvent::FocusOut && tbsDados->isEnabled()) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            edtCdCEPExit();
    }
    return TfrmCad_SP::eventFilter(objeto, evento);
}

void TfrmCadLogradouro::cmbLocalizaPorClick()
{
    EdtTextoLocaliza->setEditMask(cmbLocalizaPor->currentIndex() == 3 ? kMascaraCEP : QString());
    EdtTextoLocaliza->setText(QString());
}

bool TfrmCadLogradouro::ExisteDuplicado()
{
    return TfrmCadGeografia::ExisteDuplicado(
        edtNmLogradouro->text(), nmLogradouro,
        "SELECT COUNT(idLogradouro) AS qtd FROM dbo.vwEndereco "
        "WHERE RTRIM(nmLogradouro) COLLATE Latin1_General_CI_AI = :nome AND RTRIM(nmBairro) = :nmBairro "
        "AND RTRIM(nmCidade) = :nmCidade AND RTRIM(nmEstado) = :nmEstado AND RTRIM(sgEstado) = :sgEstado "
        "AND idLogradouro <> :idProprio",
        {{"nmBairro", edtNmBairro->text()},
         {"nmCidade", edtNmCidade->text()},
         {"nmEstado", edtNmEstado->text()},
         {"sgEstado", edtSgEstado->text()}},
        "Não é permitido %acao este logradouro pois já existe um logradouro com este "
        "nome no mesmo bairro da mesma cidade.\r\rClique no botão 'Cancelar' e "
        "depois localize o logradouro desejado ao invés de %acao.");
}

int TfrmCadLogradouro::EscolheSemelhante()
{
    TfrmLogradourosSemelhantes semelhantes;
    semelhantes.nmLogradouro = edtNmLogradouro->text();
    semelhantes.nmBairro = edtNmBairro->text();
    semelhantes.nmCidade = edtNmCidade->text();
    semelhantes.nmEstado = edtNmEstado->text();
    semelhantes.sgEstado = edtSgEstado->text();
    return TfrmCadGeografia::EscolheSemelhante(edtNmLogradouro->text(), nmLogradouro, semelhantes);
}

bool TfrmCadLogradouro::faltaCampoObrigatorio()
{
    QString falta;
    if (edtNmLogradouro->text().isEmpty())
        falta = "O Nome do Logradouro é Obrigatório";
    else if (edtNmBairro->text().isEmpty() && edtDistrito->text().isEmpty())
        falta = "O Bairro Ou Distrito é Obrigatório";
    else if (edtNmCidade->text().isEmpty())
        falta = "A Cidade é Obrigatória";
    if (falta.isEmpty())
        return false;
    Local->MSG_OK(falta, true);
    edtNmLogradouro->setFocus();
    return true;
}

void TfrmCadLogradouro::tbtGravaClick()
{
    if (!edtCdCEPExit() || ExisteDuplicado())
        return;
    const int escolhido = EscolheSemelhante();
    if (escolhido > 0) {
        MostraSemelhante(escolhido);
        return;
    }
    // A finder closed without a choice keeps the typed street.
    if (isCadastroContrato && faltaCampoObrigatorio())
        return;
    Grava();
}
