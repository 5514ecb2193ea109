#include "operations/ufrmImpContratoVenda.h"

#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "operations/uCamposDoBalcao.h"
#include "operations/uLocalizadores.h"
#include "services/uLocal.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A sale, its buyer and its address; a sale of a type that needs no contract is listed too.
const char kBusca[] =
    "SELECT V.idVenda, V.cdVenda AS [Nº da Venda], P.nmPessoa AS Comprador, C.cdContrato AS Contrato, "
    "V.dtVenda AS [Data da Venda], E.nmLogradouro AS Logradouro, V.nnEndereco AS [Nº], "
    "V.dsComplemento AS Complemento, V.dsPontoRef AS [Ponto Ref], E.nmBairro AS Bairro, "
    "E.nmCidade + '-' + E.sgEstado AS Cidade "
    "FROM dbo.slvVenda V WITH (NOLOCK) "
    "INNER JOIN dbo.tbgPessoa P WITH (NOLOCK) ON P.idPessoa = V.idPessoaCompra "
    "LEFT JOIN dbo.cntContrato C WITH (NOLOCK) ON C.idContrato = V.idContrato "
    "INNER JOIN dbo.vwEndereco E WITH (NOLOCK) ON E.idLogradouro = V.idLogradouro ";

// The contract's row. Instalments count the sale's invoices that are not deleted; value and due date
// are those of the first of them by due date. A short column is widened before ISNULL gives it a longer
// text, which ISNULL would cut to the column's length.
QString sqlDoContrato()
{
    const QString cobrado = balcao::ValorCobradoDaVenda("V", "M");
    return QString(
               "SELECT LTRIM(RTRIM(P.nmPessoa)) AS nmPessoa, "
               "CASE WHEN EC.dsEstadoCivil IS NULL OR EC.dsEstadoCivil = '-- Não Definido --  ' "
               "THEN 'Não Informado' ELSE EC.dsEstadoCivil END AS dsEstadoCivil, "
               "CASE WHEN PR.nmProfissao IS NULL OR PR.nmProfissao = '-- NÃO DEFINIDA --' "
               "THEN 'Não Informado' ELSE PR.nmProfissao END AS nmProfissao, "
               "CASE WHEN V.rgSolicitante IS NOT NULL "
               "THEN ISNULL(NULLIF(LTRIM(RTRIM(V.rgSolicitante)), ''), 'Não Informado') "
               "ELSE ISNULL(NULLIF(LTRIM(RTRIM(PF.cdRG)), ''), 'Não Informado') END AS cdRG, "
               "CASE WHEN V.cpfSolicitante IS NOT NULL "
               "THEN ISNULL(dbo.formatarCPF(NULLIF(LTRIM(RTRIM(V.cpfSolicitante)), '')), 'Não Informado') "
               "ELSE ISNULL(dbo.formatarCPF(NULLIF(LTRIM(RTRIM(PF.cdCPF)), '')), 'Não Informado') "
               "END AS cdCPF, "
               // ISNULL keeps its first argument's length: the varchar(10) number and the char(9) CEP are
               // widened so that "Não Informado" is not cut
               "LTRIM(RTRIM(E.nmLogradouro)) AS nmLogradouro, "
               "ISNULL(CAST(NULLIF(LTRIM(RTRIM(V.nnEndereco)), '') AS VARCHAR(20)), 'Não Informado') AS "
               "nnEndereco, "
               "E.nmBairro, E.nmCidade, E.nmEstado, "
               "ISNULL(CAST(NULLIF(LTRIM(RTRIM(E.cdCEP)), '') AS VARCHAR(20)), 'Não Informado') AS cdCEP, "
               "I.nmItem, "
               "(SELECT COUNT(*) FROM dbo.slvFaturaVenda FV "
               "INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura "
               "WHERE FV.idVenda = V.idVenda AND F.flExcluida = 0) AS qtdFaturas, "
               "%1 AS vlCobrado, PF1.vlFatura, PF1.dtVencimento, "
               "V.dtVenda, V.cdVenda, V.dsPontoRef, V.idFilial, "
               "dbo.NExtenso(%1) AS vlCobradoExtenso, dbo.NExtenso(PF1.vlFatura) AS vlFaturaExtenso "
               "FROM dbo.slvVenda V "
               "INNER JOIN dbo.tbgPessoa P ON P.idPessoa = V.idPessoaCompra "
               "LEFT JOIN dbo.tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
               "LEFT JOIN dbo.tbgEstadoCivil EC ON EC.idEstadoCivil = PF.idEstadoCivil "
               "LEFT JOIN dbo.tbgProfissao PR ON PR.idProfissao = PF.idProfissao "
               "LEFT JOIN dbo.cntContrato C ON C.idContrato = V.idContrato "
               "INNER JOIN dbo.vwEndereco E ON E.idLogradouro = V.idLogradouro "
               "INNER JOIN dbo.estMovimento M ON M.idMovimento = V.idMovimento "
               "INNER JOIN dbo.estItemLocal IL ON IL.idItemLocal = M.idItemLocal "
               "INNER JOIN dbo.estItem I ON I.idItem = IL.idItem "
               "LEFT JOIN dbo.cntFatura PF1 ON PF1.idFatura = (SELECT TOP 1 F.idFatura "
               "FROM dbo.slvFaturaVenda FV INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura "
               "WHERE FV.idVenda = V.idVenda AND F.flExcluida = 0 ORDER BY F.dtVencimento, F.idFatura) "
               "WHERE V.idVenda = :idVenda")
        .arg(cobrado);
}

} // namespace

TfrmImpContratoVenda::TfrmImpContratoVenda(QWidget *parent)
    : TfrmSimples(parent), qry(DM->ADOConnection1), qryVenda(DM->ADOConnection1)
{
    setWindowTitle("Impressão de Contrato de Venda");
    resize(900, 420);
    EdtLocaliza = new QLineEdit(this);
    EdtLocaliza->setObjectName("EdtLocaliza");
    auto *rotulo = new QLabel("Digite o nome do Titular ou o n° da venda e pressione ENTER", this);
    rotulo->setBuddy(EdtLocaliza);
    dbg = new TDBGrid(this);
    dbg->setObjectName("dbg");
    btnImprimir = new QPushButton("Visualizar", this);
    btnImprimir->setObjectName("btnImprimir");
    btnImprimir->setAutoDefault(false);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(rotulo);
    principal->addWidget(EdtLocaliza);
    principal->addWidget(dbg, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnImprimir);
    principal->addLayout(botoes);
    connect(EdtLocaliza, &QLineEdit::returnPressed, this, [this] { Montaqry(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    AvisaFalhaDeLeitura(dbg);
}

void TfrmImpContratoVenda::FormShow()
{
    TfrmSimples::FormShow();
    EdtLocaliza->setFocus();
    FocalizaLista = true;
}

bool TfrmImpContratoVenda::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento) || TfrmSimples::FormKeyDown(evento);
}

void TfrmImpContratoVenda::Montaqry()
{
    const QString texto = EdtLocaliza->text();
    qry.close();
    if (localizadores::EhNumero(texto)) {
        qry.setSql(QString(kBusca) + "WHERE V.cdVenda = :texto ORDER BY V.cdVenda");
        qry.setParam("texto", localizadores::Numero(texto));
    } else {
        qry.setSql(QString(kBusca) + "WHERE P.nmPessoa LIKE :texto ORDER BY V.cdVenda");
        qry.setParam("texto", texto + "%");
    }
    qry.openForBrowsing();
    dbg->mostraCursor(qry);
    if (qry.isEmpty()) {
        Local->MSG_OK("Nenhuma Locacao foi localizada!", false);
        EdtLocaliza->clear();
        EdtLocaliza->setFocus();
        return;
    }
    static const char *const campos[] = {"Nº da Venda", "Comprador", "Contrato",    "Data da Venda",
                                         "Logradouro",  "Nº",        "Complemento", "Ponto Ref",
                                         "Bairro",      "Cidade"};
    static const int larguras[] = {50, 200, 50, 80, 50, 50, 200, 50, 130, 130};
    dbg->modelo()->limpaColunas();
    for (int i = 0; i < 10; ++i)
        TGeral::AdicionaColuna(campos[i], campos[i], larguras[i], dbg, i == 3 ? TDateColumn : TSemFormato);
    if (FocalizaLista)
        dbg->setFocus();
}

void TfrmImpContratoVenda::MontaContrato(int Venda)
{
    qryVenda.close();
    qryVenda.setSql(sqlDoContrato());
    qryVenda.params() = db::Params();
    qryVenda.setParam("idVenda", Venda);
    qryVenda.open();
}

bool TfrmImpContratoVenda::btnImprimirClick()
{
    int venda = idVenda;
    if (venda == 0) {
        if (!qry.isOpen() || qry.isEmpty())
            return false;
        venda = int(qry.field("idVenda").toInt());
    }
    MontaContrato(venda);
    // Its terms are those of the live invoices: a sale whose invoices were all deleted has none to print.
    if (!qryVenda.isEmpty() && qryVenda.field("qtdFaturas").toInt() == 0) {
        Local->MSG_OK("Nenhuma fatura lançada para essa venda!", false);
        return false;
    }
    frxReport1.clearBindings();
    if (!frxReport1.loadTemplate("ContratoVenda.fr3")) {
        Local->MSG_OK(frxReport1.error(), true);
        return false;
    }
    // The place of the signatures: the workstation's branch, or the sale's where the workstation names none.
    const int filial =
        Local->idFilialComputador > 0 ? Local->idFilialComputador : int(qryVenda.field("idFilial").toInt());
    const db::Dataset cidade = DM->ADOConnection1.query(
        "SELECT E.nmCidade, E.sgEstado FROM dbo.tbgFilial F "
        "INNER JOIN dbo.vwEndereco E ON E.idLogradouro = F.idLogradouro WHERE F.idFilial = :filial",
        {{"filial", filial}});
    const QString nmCidade = cidade.isEmpty() ? QString() : cidade.value(0, "nmCidade").toString().trimmed();
    const QString sgEstado = cidade.isEmpty() ? QString() : cidade.value(0, "sgEstado").toString().trimmed();
    frxReport1.setDataset("Contrato", qryVenda.dataset());
    frxReport1.setVariable("nmCidade", nmCidade);
    frxReport1.setVariable("sgEstado", sgEstado);
    frxReport1.setVariable("Vendedor", Local->Implantacao.vendedorContratoVenda);
    // Without a district of its own the installation's court is that of the same city.
    const QString foro = Local->Implantacao.foroContratoVenda;
    frxReport1.setVariable("Foro", !foro.isEmpty() || cidade.isEmpty() ? foro : nmCidade + " - " + sgEstado);
    return Local->VisualizaRelatorio(frxReport1, report::Report::standardExporters());
}
