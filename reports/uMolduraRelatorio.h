#pragma once

#include "db/Params.h"
#include "platform/report/Exporter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QWidget;
class QListWidget;
class QTreeWidget;
class TMaskEdit;
namespace db {
class Dataset;
class Query;
} // namespace db
namespace report {
class Report;
}
namespace xlsx {
class Workbook;
}

// What every report form does around its own filters and statements: the period edits with their
// checks and default, the filter lists by hand, key lists bound as parameters, the template with its
// variables and the preview with the form's exports. Each report form owns one.
class TMolduraRelatorio
{
public:
    enum class TPeriodoPadrao { Dia, Mes, InicioDoMesAteHoje };
    enum TExportacao { expPDF = 1, expRTF = 2, expXLS = 4, expTodas = 7 };
    using TVariaveis = std::vector<std::pair<QString, QString>>;

    // Both edits null: a report without a period (no "Periodo" variable).
    TMolduraRelatorio(QString Modelo, int Exportacoes, TMaskEdit *EdtDtIni, TMaskEdit *EdtDtFim);

    // Both edits from the day given (dd/mm/yyyy).
    void PeriodoPadrao(TPeriodoPadrao Periodo, const QDate &Hoje) const;
    // The two date checks, start first: the message, the focus on the edit and false at the first that
    // fails. The order of the dates is not compared. Month edits pass the day ("01/") that makes their
    // text a date.
    bool ValidaPeriodo(const QString &Dia = {}) const;
    QDate Inicio() const;
    // The day after the end: every moment of the end day is in the period.
    QDate FimExclusivo() const;
    // "Período: " + start + " a " + end, as typed.
    QString Periodo() const;
    // "Coluna >= :dtIni AND Coluna < :dtFim", both bound as dates.
    QString ClausulaPeriodo(const QString &Coluna, db::Params &Parametros) const;

    // The controls report forms build alike: a date edit with the frame's mask, a check box with its text.
    static TMaskEdit *EditDeData(QWidget *Pai, const char *Nome, const QString &Mascara = "!99/99/9999;1;_");
    static QCheckBox *CaixaDeMarcar(QWidget *Pai, const char *Nome, const QString &Texto);
    static QListWidget *ListaDeMarcar(QWidget *Pai, const char *Nome);
    // The regions, and the administrative branches of the marked regions (all when none is given), into
    // check lists, unmarked.
    static void MontaClbRegionais(QListWidget *Clb, db::Query &Dados);
    static void MontaClbFiliaisAdm(QListWidget *Clb, const QList<int> &Regionais, db::Query &Dados);
    // A read-only list view of branches with check boxes: one column "Filial", whole rows selected.
    static QTreeWidget *ListaDeFiliais(QWidget *Pai, const char *Nome);
    // The branches of the marked regions and administrative branches (all when a list is empty), every
    // one, deactivated too, into the list view (see MontaLsv).
    static void MontaLsvFiliais(QTreeWidget *Lsv, const QList<int> &Regionais, const QList<int> &FiliaisAdm,
                                db::Query &Dados);
    // Check lists side by side, each under its label and over its mark-all box.
    using TColunaDeLista = std::tuple<const char *, QListWidget *, QCheckBox *>;
    static QGridLayout *ColunasDeListas(QWidget *Pai, std::initializer_list<TColunaDeLista> Colunas);
    // The items of the module, idItem and nmItem (the name with the asset tag when there is one), by name.
    static QString SqlDosItens();
    // The same items, only those offered for rent.
    static QString SqlDosItensDeLocacao();
    // Closes the query, gives it the statement and its parameters, and opens it.
    static void Abre(db::Query &Query, const QString &Sql, const db::Params &Parametros);
    // The period row: the label, the start edit, "Até:" and the end edit.
    QHBoxLayout *LinhaDoPeriodo(QWidget *Pai, const QString &Rotulo) const;

    // The cascade of combos many forms share: the regions (the item for all first), the administrative
    // branches of the chosen region, and in a check-list the branches of the chosen region and
    // administrative branch (all unmarked); an index of 0 chooses none.
    static void MontaRegionais(QComboBox *Cbb, const QString &TextoTodas, db::Query &Dados);
    static void MontaFiliaisAdm(QComboBox *Cbb, const QString &TextoTodas, const QComboBox *Regional,
                                db::Query &Dados);
    static void MontaFiliais(QListWidget *Clb, const QComboBox *Regional, const QComboBox *FilialAdm,
                             db::Query &Dados);
    // The same branches into a list view (upper-case names).
    static void MontaFiliais(QTreeWidget *Lsv, const QComboBox *Regional, const QComboBox *FilialAdm,
                             db::Query &Dados);
    // The statements under that cascade, by name; a key of 0 narrows nothing.
    static void AbreRegionais(db::Query &Dados);
    static void AbreFiliaisAdm(db::Query &Dados, int idRegional);
    static void AbreFiliais(db::Query &Dados, int idRegional, int idFilialAdm);

    // A combo filled by hand: the item for all (key 0), then one item per row, the first chosen.
    static void MontaCbbManual(QComboBox *Cbb, const QString &TextoTodos, const QString &CampoChave,
                               const QString &CampoTexto, const db::Dataset &Linhas);
    // The branches the statement reads (idFilial, nmFilial) into a combo filled by hand, under
    // "-- TODAS AS FILIAIS --".
    static void MontaCbbFiliais(QComboBox *Cbb, db::Query &Dados, const QString &Sql,
                                const db::Params &Parametros);
    // A list view with check boxes: one unmarked item per row, the name in upper case, and the trimmed
    // sub-item in the second column when a field is named for it.
    static void MontaLsv(QTreeWidget *Lsv, const QString &CampoChave, const QString &CampoTexto,
                         const db::Dataset &Linhas, const QString &CampoSubItem = {});
    static void MarcaTodos(QListWidget *Clb, bool Marcado);
    static void MarcaTodos(QTreeWidget *Lsv, bool Marcado);
    static QList<int> ChavesMarcadas(const QListWidget *Clb);
    static QList<int> ChavesMarcadas(const QTreeWidget *Lsv);
    // "Coluna IN (:Prefixo1, :Prefixo2...)" with one parameter per key.
    static QString ClausulaIn(const QString &Coluna, const QList<int> &Chaves, const QString &Prefixo,
                              db::Params &Parametros);

    // Loads the template, sets "Aplicacao", "Copyright", "Usuario", "Periodo" (with a period) and the form's
    // own variables, and shows the preview; a template or layout mistake gives its message and no preview.
    bool Visualiza(report::Report &Relatorio, const TVariaveis &Variaveis) const;
    report::Exporters Exportacoes() const;
    // Writes the workbook to a temporary file named after `Nome` and opens it through the services; a
    // file that cannot be written or opened gives its message.
    static void MostraPlanilha(const xlsx::Workbook &Pasta, const QString &Nome);

private:
    QString modelo_;
    int exportacoes_;
    TMaskEdit *edtDtIni_;
    TMaskEdit *edtDtFim_;
};
