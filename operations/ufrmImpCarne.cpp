#include "operations/ufrmImpCarne.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QApplication>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What sets the rental's booklet apart from the sale's: the record, its columns and its joins, with the
// record under alias R, its link X, its person P and its contract's holder T.
struct TipoDeCarne
{
    const char *modelo;
    const char *prefixoBarras;
    const char *codigo;
    const char *colunas;
    const char *juncoes;
    const char *chave;
};

const TipoDeCarne kLocacao = {
    "CarneLocacao.fr3",
    "05",
    "R.cdLocacao",
    "R.cdLocacao, R.dtLocacao, RTRIM(P.nmPessoa) AS nmSolicitante, "
    "EN.nmLogradouro + ' Nº' + ISNULL(R.nnEnderecoSolicitante, ' ') AS Endereco, "
    "R.dsComplementoEndSolicitante, R.dsPontoRefEndSolicitante, EN.nmBairro, "
    "EN.nmCidade + ' - ' + EN.sgEstado AS Cidade, R.dsObs, C.cdContrato, RTRIM(T.nmPessoa) AS nmTitular, ",
    "INNER JOIN slvFaturaLocacao X WITH (NOLOCK) ON X.idFatura = F.idFatura "
    "INNER JOIN slvLocacao R WITH (NOLOCK) ON R.idLocacao = X.idLocacao "
    "INNER JOIN tbgPessoa P WITH (NOLOCK) ON P.idPessoa = R.idPessoaSolicitante "
    "LEFT JOIN vwEndereco EN WITH (NOLOCK) ON EN.idLogradouro = R.idLogradouroSolicitante ",
    "X.idLocacao"};

const TipoDeCarne kVenda = {
    "CarneVenda.fr3",
    "06",
    "R.cdVenda",
    "R.cdVenda, R.dtVenda, RTRIM(P.nmPessoa) AS nmComprador, "
    "EN.nmLogradouro + ' Nº' + ISNULL(R.nnEndereco, ' ') AS Endereco, R.dsComplemento, R.dsPontoRef, "
    "EN.nmBairro, EN.nmCidade + ' - ' + EN.sgEstado AS Cidade, R.dsObservacao, "
    "ISNULL(CAST(C.cdContrato AS VARCHAR(20)), 'Particular') AS cdContrato, "
    "ISNULL(RTRIM(T.nmPessoa), RTRIM(P.nmPessoa)) AS nmTitular, ",
    "INNER JOIN slvFaturaVenda X WITH (NOLOCK) ON X.idFatura = F.idFatura "
    "INNER JOIN slvVenda R WITH (NOLOCK) ON R.idVenda = X.idVenda "
    "INNER JOIN tbgPessoa P WITH (NOLOCK) ON P.idPessoa = R.idPessoaCompra "
    "LEFT JOIN vwEndereco EN WITH (NOLOCK) ON EN.idLogradouro = R.idLogradouro ",
    "X.idVenda"};

// The text left-padded with zeros to the length; a longer one is kept whole.
QString comZeros(const QString &texto, int comprimento)
{
    const QString n = QString::number(comprimento);
    return "REPLICATE('0', CASE WHEN LEN(" + texto + ") < " + n + " THEN " + n + " - LEN(" + texto +
           ") ELSE 0 END) + " + texto;
}

// The cemetery's branches print under their own title and picture.
const char *const kCemiterio = "R.idFilial IN (91, 95)";

QString sqlDoCarne(const TipoDeCarne &tipo, bool filtraData)
{
    const QString codigo = QString("RTRIM(CAST(") + tipo.codigo + " AS VARCHAR(20)))";
    return QString("SELECT ") + tipo.colunas +
           "F.cdReferencia, F.dtVencimento, F.vlFatura, IL.nmItemTombamento AS nmItem, FI.nmFilial, "
           "R.cdTelefoneSolicitante, '" +
           tipo.prefixoBarras + "' + " + comZeros(codigo, 7) + " + F.cdReferencia AS cdBarras, " +
           comZeros(codigo, 8) +
           " + SUBSTRING(F.cdReferencia, 1, 2) + SUBSTRING(F.cdReferencia, 4, 4) + '9' AS cdNossoNumero, "
           "'EU NÃO LARGO MEU PRAVEL' AS MSG1, "
           "'Nas Agências PRAVEL você pode recarregar seu Celular.' AS MSG2, "
           "'Oi, TIM, Claro e Vivo.' AS MSG3, :MSG4 AS MSG4, "
           "CASE WHEN " +
           kCemiterio +
           " THEN 'Jardim Serelo' ELSE 'Funerária Serenel' END AS Titulo, G.imagem AS Imagem, "
           ":Copyright AS Copyright "
           "FROM cntFatura F WITH (NOLOCK) " +
           tipo.juncoes +
           "LEFT JOIN cntContrato C WITH (NOLOCK) ON C.idContrato = R.idContrato "
           "LEFT JOIN tbgPessoa T WITH (NOLOCK) ON T.idPessoa = C.idPessoa "
           "LEFT JOIN estMovimento M WITH (NOLOCK) ON M.idMovimento = R.idMovimento "
           "LEFT JOIN vwItemLocal IL WITH (NOLOCK) ON IL.idItemLocal = M.idItemLocal "
           "INNER JOIN tbgFilial FI WITH (NOLOCK) ON FI.idFilial = R.idFilial "
           "LEFT JOIN dbo.tbgimagem G WITH (NOLOCK) ON G.idImagem = CASE WHEN " +
           kCemiterio +
           " THEN 18 ELSE 14 END "
           "WHERE " +
           tipo.chave + " = :id AND F.dtPago IS NULL AND F.flExcluida = 0" +
           (filtraData ? " AND F.dtVencimento >= :dtIni AND F.dtVencimento < :dtFim" : "") +
           " ORDER BY YEAR(F.dtVencimento), MONTH(F.dtVencimento), LEFT(F.cdReferencia, 2), F.idFatura";
}

TMaskEdit *editDeMes(QWidget *pai, const char *nome)
{
    auto *edit = new TMaskEdit(pai);
    edit->setObjectName(nome);
    edit->setEditMask("!99/9999;1; ");
    edit->setMaxLength(7);
    edit->setFixedWidth(80);
    return edit;
}

} // namespace

TfrmImpCarne::TfrmImpCarne(QWidget *parent)
    : TfrmImpVendaLocacao(parent), edtRefInicial(editDeMes(this, "edtRefInicial")),
      edtRefFinal(editDeMes(this, "edtRefFinal")), qryCarne(DM->ADOConnection1)
{
    setWindowTitle("Impressão de Carnê");
    resize(380, 170);
    auto *meses = new QFormLayout;
    meses->addRow("Do Mês:", edtRefInicial);
    meses->addRow("Até o Mês:", edtRefFinal);
    Corpo->addLayout(meses);
    Corpo->addStretch();
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

QDate TfrmImpCarne::PrimeiroDia(const TMaskEdit *Edit)
{
    return QDate::fromString("01/" + Edit->text().trimmed(), "dd/MM/yyyy");
}

void TfrmImpCarne::MontaQryCarne(int Chave)
{
    qryCarne.close();
    qryCarne.setSql(sqlDoCarne(EhVenda() ? kVenda : kLocacao, FiltraData));
    qryCarne.params() = db::Params();
    qryCarne.setParam("id", Chave);
    // Without the group's web address in the settings the line is left out, not printed half empty.
    const QString site = Local->Implantacao.siteDoGrupo.trimmed();
    qryCarne.setParam("MSG4", site.isEmpty() ? QString("") : "Visite o nosso site: " + site);
    qryCarne.setParam("Copyright", QApplication::applicationDisplayName() + " - Versão: " + Local->Versao);
    if (FiltraData) {
        // From the first day of the first month up to, not including, the first day after the last.
        qryCarne.setParam("dtIni", QDateTime(PrimeiroDia(edtRefInicial), QTime(0, 0)));
        qryCarne.setParam("dtFim", QDateTime(PrimeiroDia(edtRefFinal).addMonths(1), QTime(0, 0)));
    }
    qryCarne.open();
}

bool TfrmImpCarne::VisualizaCarne()
{
    frxReport1.clearBindings();
    if (!frxReport1.loadTemplate(EhVenda() ? kVenda.modelo : kLocacao.modelo)) {
        Local->MSG_OK(frxReport1.error(), true);
        return false;
    }
    frxReport1.setDataset("Carne", qryCarne.dataset());
    return Local->VisualizaRelatorio(frxReport1, report::Report::standardExporters());
}

void TfrmImpCarne::btnImprimirClick()
{
    if (ID == 0) {
        Local->MSG_OK("Informe o Número da Venda ou Locação!", true);
        return;
    }
    const std::pair<TMaskEdit *, const char *> meses[] = {
        {edtRefInicial, "A primeira data digitada está errada!"},
        {edtRefFinal, "A segunda data digitada está errada!"}};
    for (const auto &[edit, mensagem] : meses) {
        if (!PrimeiroDia(edit).isValid()) {
            Local->MSG_OK(mensagem, true);
            edit->setFocus();
            return;
        }
    }
    FiltraData = true;
    MontaQryCarne(ID);
    if (VisualizaCarne())
        InserirHistorico("IMPRESSÃO DE CARNÊ");
}
