#include "registers/ufrmCadLogradouro.h"

#include "forms/base/MaskEdit.h"
#include "forms/base/uDBGrid.h"
#include "registers/uEnderecos.h"
#include "registers/ufrmCadBairro.h"
#include "registers/ufrmCadDistrito.h"
#include "registers/ufrmLogradourosSemelhantes.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

const QString kMascaraCEP = "99999\\-999;1;_";
const QString kCEPVazio = "     -   ";

} // namespace

TfrmCadLogradouro::TfrmCadLogradouro(QWidget *parent) : TfrmCad_SP(parent)
{
    setWindowTitle("Cadastro de Logradouros");
    setProperty("Tag", 102014000);
    tbtInclui->setProperty("Tag", 102014001);
    tbtAltera->setProperty("Tag", 102014002);
    tbtExclui->setProperty("Tag", 102014005);
    cmbLocalizaPor->addItems({"Nome", "Bairro", "Cidade", "CEP"});

    edtNmLogradouro = new QLineEdit(tbsDados);
    edtNmLogradouro->setObjectName("edtNmLogradouro");
    edtNmLogradouro->setMaxLength(100);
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
    BtnBairro = new QPushButton(tbsDados);
    BtnBairro->setObjectName("BtnBairro");
    btnDistrito = new QPushButton("...", tbsDados);
    btnDistrito->setObjectName("btnDistrito");
    btnDistrito->setAutoDefault(false);
    lblAviso = new QLabel("(Ao alterar o logradouro não é permitido mudar de bairro)", tbsDados);
    lblAviso->setObjectName("lblAviso");
    lblAviso->hide();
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
    connect(BtnBairro, &QPushButton::clicked, this, [this] { btnBairroClick(); });
    connect(btnDistrito, &QPushButton::clicked, this, [this] { btnDistritoClick(); });
    connect(cmbLocalizaPor, &QComboBox::activated, this, [this] { cmbLocalizaPorClick(); });

    SPI.setProcedureName("dbo.SPItbgLogradouro3");
    SPI.declare("@idLogradouro", db::ParamDirection::InOut, db::Type::Integer);
    SPI.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPU.setProcedureName("dbo.SPUtbgLogradouro3");
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPD.setProcedureName("dbo.SPDtbgLogradouro2");
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

void TfrmCadLogradouro::FormShow()
{
    TfrmCad_SP::FormShow();
    Homologa = PodeHomologar();
    TGeral::BtnEdit(edtNmBairro, BtnBairro);
}

void TfrmCadLogradouro::MontaQry(bool PreencherCampos)
{
    const TOperacao op = GetOp();
    QString sql =
        QString("SELECT %1 L.idLogradouro, L.cdCEP, L.nmLogradouro, L.idBairro, L.idDistrito, "
                "L.flHomologado, E.sgEstado AS 'UF', C.nmCidade AS 'Cidade', B.nmBairro AS 'Bairro', "
                "L.nmLogradouro AS 'Nome do Logradouro', L.cdCEP AS 'CEP', L.flHomologado AS 'Homologado' "
                "FROM dbo.tbgLogradouro L LEFT JOIN dbo.tbgDistrito D ON D.idDistrito = L.idDistrito "
                "LEFT JOIN dbo.tbgBairro B ON B.idBairro = L.idBairro "
                "LEFT JOIN dbo.tbgCidade C ON C.idCidade = B.idCidade "
                "LEFT JOIN dbo.tbgEstado E ON E.idEstado = C.idEstado")
            .arg(op == TOperacao::l ? "" : "TOP 25");
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos) {
        sql += " WHERE L.idLogradouro = :idLogradouro";
        QRY.setParam("idLogradouro", ChaveID);
    } else if (op == TOperacao::l) {
        const QString texto = EdtTextoLocaliza->text();
        switch (cmbLocalizaPor->currentIndex()) {
        case 1:
            sql += " WHERE B.nmBairro LIKE :texto";
            QRY.setParam("texto", texto + "%");
            break;
        case 2:
            sql += " WHERE C.nmCidade LIKE :texto";
            QRY.setParam("texto", texto + "%");
            break;
        case 3:
            sql += " WHERE L.cdCEP = :texto";
            QRY.setParam("texto", texto);
            break;
        default:
            sql += " WHERE L.nmLogradouro LIKE :texto";
            QRY.setParam("texto", "%" + texto + "%");
        }
    }
    QRY.setSql(sql + " ORDER BY C.nmCidade, B.nmBairro, L.nmLogradouro");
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
    dbg->modelo()->limpaColunas();
    TGeral::AdicionaColuna("UF", "UF", 20, dbg, TSemFormato);
    TGeral::AdicionaColuna("Cidade", "Cidade", 150, dbg, TSemFormato);
    TGeral::AdicionaColuna("Bairro", "Bairro", 170, dbg, TSemFormato);
    TGeral::AdicionaColuna("Nome do Logradouro", "Nome do Logradouro", 170, dbg, TSemFormato);
    TGeral::AdicionaColuna("CEP", "CEP", 80, dbg, TSemFormato);
    TGeral::AdicionaColuna("Homologado", "Homologado", 80, dbg, TBooleanColumn);
}

void TfrmCadLogradouro::parametrosDoLogradouro(db::StoredProc &procedimento, bool homologado)
{
    procedimento.setParam("@nmLogradouro", edtNmLogradouro->text());
    procedimento.setParam("@cdCEP", edtCdCEP->text());
    procedimento.setParam("@idBairro", edtNmBairro->text().isEmpty() ? db::Value() : db::Value(idBairro));
    procedimento.setParam("@flHomologado", homologado);
    procedimento.setParam("@nmLoginConectado", Local->nmLogin);
    procedimento.setParam("@idDistrito", edtDistrito->text().isEmpty() ? db::Value() : db::Value(idDistrito));
}

void TfrmCadLogradouro::SetInsert()
{
    SPI.setParam("@idLogradouro", db::Value());
    parametrosDoLogradouro(SPI, Homologa);
}

void TfrmCadLogradouro::SetUpdate()
{
    SPU.setParam("@idLogradouro", ChaveID);
    parametrosDoLogradouro(SPU, QRY.field("flHomologado").toBool());
}

void TfrmCadLogradouro::SetDelete()
{
    SPD.setParam("@idLogradouro", ChaveID);
    SPD.setParam("@nmLoginConectado", Local->nmLogin);
}

void TfrmCadLogradouro::SetKey()
{
    ChaveID = int(SPI.param("@idLogradouro").toInt());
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

void TfrmCadLogradouro::tbtIncluiClick()
{
    idBairro = 0; // a new street starts without parents, as its fields show
    idDistrito = 0;
    TfrmCad_SP::tbtIncluiClick();
    TravaPai(lblAviso, BtnBairro, false);
}

void TfrmCadLogradouro::tbtAlteraClick()
{
    if (!Altera) {
        Local->MSG_OK("Não é permitido alterar!", false);
        return;
    }
    TfrmCad_SP::tbtAlteraClick();
    if (GetOp() == TOperacao::u)
        TravaPai(lblAviso, BtnBairro, true);
}

void TfrmCadLogradouro::tbtCancelaClick()
{
    TfrmCad_SP::tbtCancelaClick();
    TravaPai(lblAviso, BtnBairro, false);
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

bool TfrmCadLogradouro::existeDuplicado()
{
    if (!DeveVerificarNome(GetOp(), edtNmLogradouro->text(), nmLogradouro))
        return false;
    const db::Value qtd = Local->Volte(
        "SELECT COUNT(idLogradouro) AS qtd FROM dbo.vwEndereco "
        "WHERE RTRIM(nmLogradouro) COLLATE Latin1_General_CI_AI = :nome AND RTRIM(nmBairro) = :nmBairro "
        "AND RTRIM(nmCidade) = :nmCidade AND RTRIM(nmEstado) = :nmEstado AND RTRIM(sgEstado) = :sgEstado "
        "AND idLogradouro <> :idProprio",
        "qtd", 0,
        {{"nome", edtNmLogradouro->text()},
         {"nmBairro", edtNmBairro->text()},
         {"nmCidade", edtNmCidade->text()},
         {"nmEstado", edtNmEstado->text()},
         {"sgEstado", edtSgEstado->text()},
         {"idProprio", GetOp() == TOperacao::u ? ChaveID : 0}});
    if (qtd.toInt() <= 0)
        return false;
    Local->MSG_OK(
        MensagemDuplicado("Não é permitido %acao este logradouro pois já existe um logradouro com este "
                          "nome no mesmo bairro da mesma cidade.\r\rClique no botão 'Cancelar' e "
                          "depois localize o logradouro desejado ao invés de %acao.",
                          GetOp()),
        true);
    return true;
}

int TfrmCadLogradouro::escolheSemelhante()
{
    if (!DeveVerificarNome(GetOp(), edtNmLogradouro->text(), nmLogradouro))
        return 0;
    TfrmLogradourosSemelhantes semelhantes;
    semelhantes.nmLogradouro = edtNmLogradouro->text();
    semelhantes.nmBairro = edtNmBairro->text();
    semelhantes.nmCidade = edtNmCidade->text();
    semelhantes.nmEstado = edtNmEstado->text();
    semelhantes.sgEstado = edtSgEstado->text();
    semelhantes.idIgnorado = GetOp() == TOperacao::u ? ChaveID : 0;
    return semelhantes.Escolhe();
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
    if (!edtCdCEPExit() || existeDuplicado())
        return;
    const int escolhido = escolheSemelhante();
    if (escolhido > 0) {
        // The existing street replaces the typed one: nothing is saved.
        ChaveID = escolhido;
        SetOp(TOperacao::b);
        PGC->setCurrentWidget(tbsLista);
        TfrmCad_SP::tbtGravaClick();
        return;
    }
    // A finder closed without a choice keeps the typed street.
    if (isCadastroContrato && faltaCampoObrigatorio())
        return;
    TfrmCad_SP::tbtGravaClick();
    TravaPai(lblAviso, BtnBairro, false);
}

void TfrmCadLogradouro::btnBairroClick()
{
    std::unique_ptr<TfrmCadBairro> bairros;
    const QPoint posicao = PosicaoDoSeletor(this);
    if (Local->CriaFormSP(bairros, true, false, posicao.x(), posicao.y()) != int(ModalResult::Ok))
        return;
    idBairro = Local->Coringa.toInt();
    RetornaDados();
}

void TfrmCadLogradouro::btnDistritoClick()
{
    std::unique_ptr<TfrmCadDistrito> distritos;
    const QPoint posicao = PosicaoDoSeletor(this);
    if (Local->CriaFormSP(distritos, true, false, posicao.x(), posicao.y()) != int(ModalResult::Ok))
        return;
    idDistrito = Local->Coringa.toInt();
    RetornaDados();
}
