/*
 * Gives report forms their common parts: the period edits, the filter lists, key lists turned into
 * SQL conditions, and the preview with its exports. Data runs from a statement through Abre into a
 * dataset, then into list items that carry the row's key, and back through ChavesMarcadas and
 * ClausulaIn into the next statement. The methods that fill a control close the query when done,
 * while AbreRegionais, AbreFiliaisAdm and AbreFiliais leave it open for the caller to read and
 * close. An object keeps only the template name, the export bits and pointers to two edits, which
 * it does not delete.
 */
#include "reports/uMolduraRelatorio.h"

#include "controls/MaskEdit.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "platform/report/Report.h"
#include "platform/xlsx/Workbook.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// Used for both writing and reading the edits, so that what PeriodoPadrao writes, dataDe can parse
// again.
const char *const kFormatoData = "dd/MM/yyyy";

// Text that is no full date gives an invalid QDate rather than an error, so ValidaPeriodo has to
// pass before the result is used. A month edit holds no day, so its text does not parse here.
QDate dataDe(const TMaskEdit *edit)
{
    return QDate::fromString(edit->text().trimmed(), kFormatoData);
}

// The key of the chosen item, or 0 for the item for all (index 0).
int chaveEscolhida(const QComboBox *Cbb)
{
    // An empty combo has index -1 and gives 0 as well, so the key is read for a real choice alone.
    return Cbb->currentIndex() > 0 ? TGeral::CbbChave(Cbb) : 0;
}

} // namespace

// The edits are used through these pointers at each call, so they have to outlive the frame. Pass
// both or neither: Visualiza tests the start edit alone.
TMolduraRelatorio::TMolduraRelatorio(QString Modelo, int Exportacoes, TMaskEdit *EdtDtIni,
                                     TMaskEdit *EdtDtFim)
    : modelo_(std::move(Modelo)), exportacoes_(Exportacoes), edtDtIni_(EdtDtIni), edtDtFim_(EdtDtFim)
{
}

void TMolduraRelatorio::PeriodoPadrao(TPeriodoPadrao Periodo, const QDate &Hoje) const
{
    const QDate primeiro(Hoje.year(), Hoje.month(), 1);
    // Dia changes neither date, so the period is that single day.
    QDate inicio = Hoje, fim = Hoje;
    if (Periodo == TPeriodoPadrao::Mes) {
        inicio = primeiro;
        // Going one month on and one day back finds the last day whatever the month's length: 1
        // February becomes 1 March, then 28 or 29 February.
        fim = primeiro.addMonths(1).addDays(-1);
    } else if (Periodo == TPeriodoPadrao::InicioDoMesAteHoje) {
        inicio = primeiro;
    }
    edtDtIni_->setText(inicio.toString(kFormatoData));
    edtDtFim_->setText(fim.toString(kFormatoData));
}

bool TMolduraRelatorio::ValidaPeriodo(const QString &Dia) const
{
    const std::pair<TMaskEdit *, const char *> datas[] = {{edtDtIni_, "A Data Inicial digitada é inválida!"},
                                                          {edtDtFim_, "A Data Final digitada é inválida!"}};
    for (const auto &[edit, mensagem] : datas) {
        if (!TGeral::ValidaData(Dia + edit->text(), true)) {
            Local->MSG_OK(mensagem, true);
            edit->setFocus();
            // Stopping here keeps the focus on the wrong edit; going on could show a second
            // message and move it.
            return false;
        }
    }
    return true;
}

QDate TMolduraRelatorio::Inicio() const
{
    return dataDe(edtDtIni_);
}

QDate TMolduraRelatorio::FimExclusivo() const
{
    return dataDe(edtDtFim_).addDays(1);
}

QString TMolduraRelatorio::Periodo() const
{
    return "Período: " + edtDtIni_->text() + " a " + edtDtFim_->text();
}

QString TMolduraRelatorio::ClausulaPeriodo(const QString &Coluna, db::Params &Parametros) const
{
    // The names dtIni and dtFim are fixed, so the rest of the statement must not use them for
    // other values.
    Parametros.set("dtIni", QDateTime(Inicio(), QTime(0, 0)));
    Parametros.set("dtFim", QDateTime(FimExclusivo(), QTime(0, 0)));
    // Coluna goes into the SQL as text and only the dates are bound. With 31 January as the end,
    // the bound is 1 February at midnight, so a row of 31 January at 23:59 still counts.
    return Coluna + " >= :dtIni AND " + Coluna + " < :dtFim";
}

TMaskEdit *TMolduraRelatorio::EditDeData(QWidget *Pai, const char *Nome, const QString &Mascara)
{
    auto *edit = new TMaskEdit(Pai);
    edit->setObjectName(Nome);
    edit->setEditMask(Mascara);
    // Ten characters hold dd/MM/yyyy; a form that passes a shorter mask sets its own length
    // afterwards.
    edit->setMaxLength(10);
    return edit;
}

QCheckBox *TMolduraRelatorio::CaixaDeMarcar(QWidget *Pai, const char *Nome, const QString &Texto)
{
    auto *caixa = new QCheckBox(Texto, Pai);
    caixa->setObjectName(Nome);
    return caixa;
}

QListWidget *TMolduraRelatorio::ListaDeMarcar(QWidget *Pai, const char *Nome)
{
    auto *lista = new QListWidget(Pai);
    lista->setObjectName(Nome);
    return lista;
}

void TMolduraRelatorio::MontaClbRegionais(QListWidget *Clb, db::Query &Dados)
{
    Abre(Dados, "SELECT idRegional, nmRegional FROM tbgRegional WITH (NOLOCK) ORDER BY nmRegional", {});
    TGeral::MontaClb("idRegional", "nmRegional", Clb, Dados.dataset(), true);
    // Closed only after the list is filled, since MontaClb takes its rows from the query's
    // dataset.
    Dados.close();
}

void TMolduraRelatorio::MontaClbFiliaisAdm(QListWidget *Clb, const QList<int> &Regionais, db::Query &Dados)
{
    db::Params parametros;
    QString sql =
        "SELECT idFilialAdministrativa, nmFilialAdministrativa FROM tbgFilialAdministrativa WITH (NOLOCK)";
    // Without keys the WHERE has to go altogether, because ClausulaIn would write "IN ()", which
    // SQL Server rejects.
    if (!Regionais.isEmpty())
        sql += " WHERE " + ClausulaIn("idRegional", Regionais, "idRegional", parametros);
    Abre(Dados, sql + " ORDER BY nmFilialAdministrativa", parametros);
    TGeral::MontaClb("idFilialAdministrativa", "nmFilialAdministrativa", Clb, Dados.dataset(), true);
    Dados.close();
}

QTreeWidget *TMolduraRelatorio::ListaDeFiliais(QWidget *Pai, const char *Nome)
{
    auto *lista = new QTreeWidget(Pai);
    lista->setObjectName(Nome);
    lista->setHeaderLabels({"Filial"});
    lista->setRootIsDecorated(false);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    return lista;
}

void TMolduraRelatorio::MontaLsvFiliais(QTreeWidget *Lsv, const QList<int> &Regionais,
                                        const QList<int> &FiliaisAdm, db::Query &Dados)
{
    db::Params parametros;
    QStringList condicoes;
    // The column name doubles as the parameter prefix, which keeps the two lists' parameters
    // apart. Regionais 3 and 7 with FiliaisAdm 5 give idRegional IN (:idRegional1, :idRegional2)
    // AND idFilialAdministrativa IN (:idFilialAdministrativa1).
    const std::pair<const QList<int> &, const char *> listas[] = {{Regionais, "idRegional"},
                                                                  {FiliaisAdm, "idFilialAdministrativa"}};
    for (const auto &[chaves, coluna] : listas)
        if (!chaves.isEmpty())
            condicoes << ClausulaIn(coluna, chaves, coluna, parametros);
    QString sql = "SELECT idFilial, nmFilial FROM tbgFilial WITH (NOLOCK)";
    if (!condicoes.isEmpty())
        sql += " WHERE " + condicoes.join(" AND ");
    Abre(Dados, sql + " ORDER BY nmFilial", parametros);
    MontaLsv(Lsv, "idFilial", "nmFilial", Dados.dataset());
    Dados.close();
}

QGridLayout *TMolduraRelatorio::ColunasDeListas(QWidget *Pai, std::initializer_list<TColunaDeLista> Colunas)
{
    // Created without a parent, so the caller has to add it to a widget's layout.
    auto *listas = new QGridLayout;
    int coluna = 0;
    for (const auto &[rotulo, lista, marcaTodos] : Colunas) {
        listas->addWidget(new QLabel(rotulo, Pai), 0, coluna);
        listas->addWidget(lista, 1, coluna);
        listas->addWidget(marcaTodos, 2, coluna);
        ++coluna;
    }
    // After the loop coluna equals the number of columns, so this is the last one; Colunas needs
    // at least one entry.
    listas->setColumnStretch(coluna - 1, 2); // the items' names are the longest
    return listas;
}

QString TMolduraRelatorio::SqlDosItens()
{
    // Adding a null cdTombamento to ' - ' gives null, which ISNULL turns into an empty text, so
    // the name stays alone instead of becoming null too. The order follows the joined text, tag
    // included.
    return "SELECT idItem, nmItem + ISNULL(' - ' + cdTombamento, '') AS nmItem FROM estItem WITH (NOLOCK) "
           "WHERE idTipoitem = 4 AND IdGrupo = 27 ORDER BY nmItem";
}

QString TMolduraRelatorio::SqlDosItensDeLocacao()
{
    return "SELECT idItem, nmItem + ISNULL(' - ' + cdTombamento, '') AS nmItem FROM estItem WITH (NOLOCK) "
           "WHERE idTipoitem = 4 AND IdGrupo = 27 AND flLocacao = 1 ORDER BY nmItem";
}

void TMolduraRelatorio::Abre(db::Query &Query, const QString &Sql, const db::Params &Parametros)
{
    // Forms use one query for several lists, so it is closed before it gets a new statement. The
    // parameters are replaced as a whole, which leaves none from the statement before.
    Query.close();
    Query.setSql(Sql);
    Query.params() = Parametros;
    Query.open();
}

QHBoxLayout *TMolduraRelatorio::LinhaDoPeriodo(QWidget *Pai, const QString &Rotulo) const
{
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(Rotulo, Pai));
    periodo->addWidget(edtDtIni_);
    periodo->addWidget(new QLabel("Até:", Pai));
    periodo->addWidget(edtDtFim_);
    periodo->addStretch();
    return periodo;
}

void TMolduraRelatorio::MontaCbbFiliais(QComboBox *Cbb, db::Query &Dados, const QString &Sql,
                                        const db::Params &Parametros)
{
    Abre(Dados, Sql, Parametros);
    MontaCbbManual(Cbb, "-- TODAS AS FILIAIS --", "idFilial", "nmFilial", Dados.dataset());
    Dados.close();
}

// Leaves the query open: the caller reads the rows and then closes it, as MontaRegionais does.
void TMolduraRelatorio::AbreRegionais(db::Query &Dados)
{
    Abre(Dados, "SELECT idRegional, nmRegional FROM tbgRegional WITH (NOLOCK) ORDER BY nmRegional", {});
}

void TMolduraRelatorio::AbreFiliaisAdm(db::Query &Dados, int idRegional)
{
    db::Params parametros;
    QString sql =
        "SELECT idFilialAdministrativa, nmFilialAdministrativa FROM tbgFilialAdministrativa WITH (NOLOCK)";
    if (idRegional > 0) {
        sql += " WHERE idRegional = :idRegional";
        parametros.set("idRegional", idRegional);
    }
    Abre(Dados, sql + " ORDER BY nmFilialAdministrativa", parametros);
}

void TMolduraRelatorio::AbreFiliais(db::Query &Dados, int idRegional, int idFilialAdm)
{
    db::Params parametros;
    QStringList condicoes;
    const std::pair<int, const char *> escolhas[] = {{idRegional, "idRegional"},
                                                     {idFilialAdm, "idFilialAdministrativa"}};
    // Each key above 0 adds one condition. Keys 3 and 0 give WHERE FI.idRegional = :idRegional
    // with 3 bound, and two zeros give no WHERE.
    for (const auto &[chave, coluna] : escolhas) {
        if (chave > 0) {
            condicoes << QString("FI.%1 = :%1").arg(coluna);
            parametros.set(coluna, chave);
        }
    }
    QString sql = "SELECT FI.idFilial, FI.nmFilial FROM tbgFilial FI WITH (NOLOCK)";
    if (!condicoes.isEmpty())
        sql += " WHERE " + condicoes.join(" AND ");
    Abre(Dados, sql + " ORDER BY FI.nmFilial", parametros);
}

void TMolduraRelatorio::MontaRegionais(QComboBox *Cbb, const QString &TextoTodas, db::Query &Dados)
{
    AbreRegionais(Dados);
    TGeral::MontaCbb(TextoTodas, "idRegional", "nmRegional", Cbb, Dados.dataset());
    Dados.close();
}

void TMolduraRelatorio::MontaFiliaisAdm(QComboBox *Cbb, const QString &TextoTodas, const QComboBox *Regional,
                                        db::Query &Dados)
{
    // The regional's key is read at this moment, so that combo has to be filled and chosen first,
    // and this method called again when the choice changes.
    AbreFiliaisAdm(Dados, chaveEscolhida(Regional));
    TGeral::MontaCbb(TextoTodas, "idFilialAdministrativa", "nmFilialAdministrativa", Cbb, Dados.dataset());
    Dados.close();
}

void TMolduraRelatorio::MontaFiliais(QListWidget *Clb, const QComboBox *Regional, const QComboBox *FilialAdm,
                                     db::Query &Dados)
{
    AbreFiliais(Dados, chaveEscolhida(Regional), chaveEscolhida(FilialAdm));
    TGeral::MontaClb("idFilial", "nmFilial", Clb, Dados.dataset(), true);
    Dados.close();
}

void TMolduraRelatorio::MontaFiliais(QTreeWidget *Lsv, const QComboBox *Regional, const QComboBox *FilialAdm,
                                     db::Query &Dados)
{
    AbreFiliais(Dados, chaveEscolhida(Regional), chaveEscolhida(FilialAdm));
    MontaLsv(Lsv, "idFilial", "nmFilial", Dados.dataset());
    Dados.close();
}

void TMolduraRelatorio::MontaCbbManual(QComboBox *Cbb, const QString &TextoTodos, const QString &CampoChave,
                                       const QString &CampoTexto, const db::Dataset &Linhas)
{
    // Holds back currentIndexChanged until the method returns; otherwise handlers would run on a
    // half-filled combo. The final choice is not announced either, so the caller refreshes
    // whatever depends on it.
    const QSignalBlocker bloqueio(Cbb);
    Cbb->clear();
    Cbb->addItem(TextoTodos, 0);
    for (int linha = 0; linha < Linhas.rowCount(); ++linha)
        Cbb->addItem(Linhas.value(linha, CampoTexto).toString().trimmed(),
                     int(Linhas.value(linha, CampoChave).toInt()));
    Cbb->setCurrentIndex(0);
}

void TMolduraRelatorio::MontaLsv(QTreeWidget *Lsv, const QString &CampoChave, const QString &CampoTexto,
                                 const db::Dataset &Linhas, const QString &CampoSubItem)
{
    const QSignalBlocker bloqueio(Lsv);
    Lsv->clear();
    for (int linha = 0; linha < Linhas.rowCount(); ++linha) {
        QStringList colunas = {Linhas.value(linha, CampoTexto).toString().toUpper()};
        if (!CampoSubItem.isEmpty())
            colunas << Linhas.value(linha, CampoSubItem).toString().trimmed();
        auto *item = new QTreeWidgetItem(Lsv, colunas);
        // The key sits in column 0 under kPapelChave, the same place ChavesMarcadas reads it from.
        item->setData(0, kPapelChave, int(Linhas.value(linha, CampoChave).toInt()));
        // An item shows a check box only once it has a check state, so unmarked has to be set
        // explicitly.
        item->setCheckState(0, Qt::Unchecked);
    }
}

void TMolduraRelatorio::MarcaTodos(QListWidget *Clb, bool Marcado)
{
    // Without the blocker each item would send its own change signal; a caller with dependent
    // lists refreshes them once after this call.
    const QSignalBlocker bloqueio(Clb);
    for (int i = 0; i < Clb->count(); ++i)
        Clb->item(i)->setCheckState(Marcado ? Qt::Checked : Qt::Unchecked);
}

void TMolduraRelatorio::MarcaTodos(QTreeWidget *Lsv, bool Marcado)
{
    const QSignalBlocker bloqueio(Lsv);
    for (int i = 0; i < Lsv->topLevelItemCount(); ++i)
        Lsv->topLevelItem(i)->setCheckState(0, Marcado ? Qt::Checked : Qt::Unchecked);
}

QList<int> TMolduraRelatorio::ChavesMarcadas(const QListWidget *Clb)
{
    // Keys come in list order. With nothing marked the list is empty, which MontaLsvFiliais and
    // MontaClbFiliaisAdm take as no filter.
    QList<int> chaves;
    for (int i = 0; i < Clb->count(); ++i)
        if (Clb->item(i)->checkState() == Qt::Checked)
            chaves << Clb->item(i)->data(kPapelChave).toInt();
    return chaves;
}

QList<int> TMolduraRelatorio::ChavesMarcadas(const QTreeWidget *Lsv)
{
    QList<int> chaves;
    for (int i = 0; i < Lsv->topLevelItemCount(); ++i)
        if (Lsv->topLevelItem(i)->checkState(0) == Qt::Checked)
            chaves << Lsv->topLevelItem(i)->data(0, kPapelChave).toInt();
    return chaves;
}

QString TMolduraRelatorio::ClausulaIn(const QString &Coluna, const QList<int> &Chaves, const QString &Prefixo,
                                      db::Params &Parametros)
{
    QStringList nomes;
    for (int i = 0; i < Chaves.size(); ++i) {
        // Numbering starts at 1: keys 3 and 7 with prefix idRegional bind idRegional1 = 3 and
        // idRegional2 = 7. Two lists in one statement need different prefixes, or the second would
        // reuse the first one's names. Chaves must not be empty.
        const QString nome = Prefixo + QString::number(i + 1);
        Parametros.set(nome, Chaves[i]);
        nomes << ":" + nome;
    }
    return Coluna + " IN (" + nomes.join(", ") + ")";
}

bool TMolduraRelatorio::Visualiza(report::Report &Relatorio, const TVariaveis &Variaveis) const
{
    if (!Local->CarregaRelatorio(modelo_, Relatorio)) {
        Local->MSG_OK(Relatorio.error(), true);
        return false;
    }
    if (edtDtIni_)
        Relatorio.setVariable("Periodo", Periodo());
    // The workstation's clock follows the server's; reading the server's keeps a printout's time true.
    Relatorio.options().printTime = Local->DataServidor();
    // Set after the frame's own variables and before the preview, which needs them all in place.
    for (const auto &[nome, valor] : Variaveis)
        Relatorio.setVariable(nome, valor);
    return Local->VisualizaRelatorio(Relatorio, Exportacoes());
}

report::Exporters TMolduraRelatorio::Exportacoes() const
{
    const std::pair<int, QString> rotulos[] = {{expPDF, "PDF"}, {expRTF, "RTF"}, {expXLS, "XLSX"}};
    report::Exporters oferecidas;
    // The outer loop runs over the standard exporters, so their order decides the order offered,
    // not that of rotulos. With exportacoes_ at 5 (1 + 4), PDF and XLSX are offered and RTF is
    // left out.
    for (const auto &exportacao : report::Report::standardExporters())
        for (const auto &[bit, rotulo] : rotulos)
            if ((exportacoes_ & bit) && exportacao->label() == rotulo)
                oferecidas.push_back(exportacao);
    return oferecidas;
}

void TMolduraRelatorio::MostraPlanilha(const xlsx::Workbook &Pasta, const QString &Nome)
{
    try {
        // The callback stores here whether the file could be opened. It starts true, so the
        // message appears only after a reported failure, while a workbook that cannot be written
        // arrives as xlsx::Error below.
        bool aberta = true;
        const QString caminho = xlsx::showWorkbook(
            Pasta, [&](const QString &arquivo) { aberta = Local->Interface().abreArquivo(arquivo); }, Nome);
        if (!aberta)
            Local->MSG_OK("Não foi possível abrir a planilha " + caminho + ".", true);
    } catch (const xlsx::Error &erro) {
        Local->MSG_OK(erro.message(), true);
    }
}
