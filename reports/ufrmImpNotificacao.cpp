/*
 * Prints the notification readings of a period, optionally for a single branch of the rental. The
 * window checks both dates itself, builds one statement from the period and the chosen branch, and
 * passes the resulting dataset to the report with the filters spelled out as captions. Unlike a
 * check list, the branch combo gives at most one key, which is read when the statement is built.
 */
#include "reports/ufrmImpNotificacao.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// Moldura keeps to the two edits created here, so they have to be initialised first, as the order
// of the members in the header ensures.
TfrmImpNotificacao::TfrmImpNotificacao(QWidget *parent)
    : TfrmSimples(parent), edtDe(TMolduraRelatorio::EditDeData(this, "edtDe")),
      edtFim(TMolduraRelatorio::EditDeData(this, "edtFim")), cbbFilial(new QComboBox(this)),
      btnVisualiza(new QPushButton("&Visualiza", this)), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1),
      Moldura("ListaNotificacao.fr3", TMolduraRelatorio::expTodas, edtDe, edtFim)
{
    setWindowTitle("Impressão de Notificação");
    cbbFilial->setObjectName("cbbFilial");
    btnVisualiza->setObjectName("btnVisualiza");

    auto *layout = new QGridLayout(this);
    layout->addLayout(Moldura.LinhaDoPeriodo(this, "Perído De:"), 0, 0, 1, 2);
    layout->addWidget(new QLabel("Filial da Locação:", this), 1, 0);
    layout->addWidget(cbbFilial, 1, 1);
    layout->addWidget(btnVisualiza, 2, 1, Qt::AlignRight);

    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

void TfrmImpNotificacao::FormShow()
{
    MontaFilial();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Dia, Local->DataServidor().date());
}

bool TfrmImpNotificacao::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

// Every branch: no visibility rule applies here.
void TfrmImpNotificacao::MontaFilial()
{
    TMolduraRelatorio::MontaCbbFiliais(
        cbbFilial, qryDados, "SELECT idFilial, nmFilial FROM tbgFilial WITH (NOLOCK) ORDER BY nmFilial", {});
}

// Stops at the first edit that fails. With both dates invalid, the user gets one message and the
// focus on edtFim; edtDe is reported on a later click, once the end is valid.
bool TfrmImpNotificacao::DatasValidas()
{
    for (TMaskEdit *edit : {edtFim, edtDe}) {
        if (!TGeral::ValidaData(edit->text(), true)) {
            Local->MSG_OK("A Data Digitada é inválida!", true);
            edit->setFocus();
            return false;
        }
    }
    return true;
}

// Nothing is queried or shown until both dates pass. The captions are taken from the widgets after
// the query, so they repeat the dates and the branch as the user sees them.
void TfrmImpNotificacao::btnVisualizaClick()
{
    if (!DatasValidas())
        return;
    MontaRelatorio();
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    Moldura.Visualiza(frxReport1, {{"Periodo", "Período De : " + edtDe->text() + " a " + edtFim->text()},
                                   {"Filial", "Filial : " + cbbFilial->currentText()}});
}

void TfrmImpNotificacao::MontaRelatorio()
{
    db::Params parametros;
    // Each row is one history entry whose type has flSolvena = 1, dated by its reading. The inner
    // joins require a contract, a rental and a reading user, so an entry lacking one of them is
    // not listed. Item joins two trimmed texts: "CAMA " and " SALA 2" become "CAMA / SALA 2".
    QString sql =
        "SELECT CONVERT(varchar(10), HN.dtLeitura, 103) AS Data, U.nmUsuario, L.cdLocacao, C.cdContrato, "
        "F.nmFilial, M.qtMovimento, "
        "LTRIM(RTRIM(IL.nmItemTombamento)) + ' / ' + LTRIM(RTRIM(IL.nmLocalCompleto)) AS Item "
        "FROM cntHistoricoNotificacao HN WITH (NOLOCK) "
        "INNER JOIN cntContrato C WITH (NOLOCK) ON HN.idContrato = C.idContrato "
        "INNER JOIN slvLocacao L WITH (NOLOCK) ON HN.idLocacao = L.idLocacao "
        "INNER JOIN vwUsuario U WITH (NOLOCK) ON HN.idUsuarioLer = U.idPessoa "
        "INNER JOIN tbgFilial F WITH (NOLOCK) ON L.idFilial = F.idFilial "
        "INNER JOIN estMovimento M WITH (NOLOCK) ON L.idMovimento = M.idMovimento "
        "INNER JOIN vwItemLocal IL WITH (NOLOCK) ON IL.idItemLocal = M.idItemLocal "
        "INNER JOIN cntTipoNotificacao TN WITH (NOLOCK) ON HN.idTipo = TN.idTipo "
        "WHERE TN.flSolvena = 1 AND " +
        Moldura.ClausulaPeriodo("HN.dtLeitura", parametros);
    // Index 0 and -1, which Qt uses for no selection, add no condition and keep every branch; from
    // index 1 on, the key of the chosen entry is bound as a parameter.
    if (cbbFilial->currentIndex() > 0) {
        sql += " AND L.idFilial = :idFilial";
        parametros.set("idFilial", TGeral::CbbChave(cbbFilial));
    }
    // Sorts by the column itself and not by the text in Data, which begins with the day and would
    // put days of different months side by side.
    TMolduraRelatorio::Abre(qryRelatorio, sql + " ORDER BY F.nmFilial, HN.dtLeitura", parametros);
}
