#pragma once

#include "db/Cursor.h"
#include "db/Dataset.h"
#include "db/Value.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include <functional>
#include <initializer_list>

class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QWidget;
class TfrmCad_SP;
class TMaskEdit;

// Building blocks shared by the counter registers (rental, sale, reservation): their edits, grid rows,
// tool bar buttons, dates, the contract and street pickers and the list by the form's state.
namespace balcao {

inline constexpr const char *kFormatoData = "dd/MM/yyyy";
inline constexpr const char *kMascaraData = "!99/99/9999;1;_";

QDate leData(const QString &texto);
// The typed date, or Null when it is no valid date.
db::Value dataOuNulo(const QString &texto);

// An edit of at most `tamanho` characters (0: any), read-only when asked.
QLineEdit *campo(QWidget *pai, const char *nome, int tamanho = 0, bool somenteLeitura = false);
TMaskEdit *campoComMascara(QWidget *pai, const char *nome, const char *mascara);
// A search button inside the edit (see TGeral::BtnEdit).
QPushButton *botaoDeBusca(QWidget *pai, const char *nome, QLineEdit *edit);
// A label and its control, side by side in a grid row; gives the label.
QLabel *linha(QGridLayout *grade, int linha, int coluna, const QString &rotulo, QWidget *controle,
              int largura = 1);
// A date as "dd/MM/yyyy", empty for Null.
QString mostraData(const db::Value &valor);
// The field of the current row, trimmed.
QString texto(const db::Cursor &qry, const char *campo);
// Opens the street register beside the form as the picker of a contract address, altering refused: true
// with the chosen street in idLogradouro, false when nothing was chosen.
bool escolheLogradouro(const QWidget *form, int &idLogradouro);

QToolButton *botaoDaBarra(QToolBar *barra, const char *nome, const QString &texto);
// A button placed on a tool bar shows and hides through the bar's action.
void mostraNaBarra(QToolButton *botao, bool visivel);

// An entry of a tool button's pop-up: its object name, its text, its right (the "Tag"; 0 sets none) and
// what it runs.
struct ItemDoMenu
{
    const char *nome;
    QString texto;
    int tag;
    std::function<void()> acao;
};
// Hangs a pop-up named `nome`, owned by `dono`, on the button: one action an entry, in order.
QMenu *menuDoBotao(QWidget *dono, QToolButton *botao, const char *nome,
                   std::initializer_list<ItemDoMenu> itens,
                   QToolButton::ToolButtonPopupMode modo = QToolButton::InstantPopup);

// The contract chosen in the contract finder; 0 when the user gives up.
int EscolheContrato();
// Whether a contract is chosen; otherwise "O Contrato é Obrigatório!", on the contract's tab and edit.
bool ExigeContrato(int idContrato, QTabWidget *abas, QWidget *aba, QWidget *edtContrato);

// Shows the message as an error, brings the tab forward and focuses the control; always false.
bool recusa(QTabWidget *abas, const QString &mensagem, QWidget *aba, QWidget *foco);

// The items at their places with the tag typed, by the register's statement (which takes :tombamento);
// empty after "O item não foi localizado. ..." when there is none. Each register refuses the rest its own
// way.
db::Dataset ItensDoTombamento(const QString &sql, const QLineEdit *edtCdTombamento);
// Shows the tag and the "item / place" of the item at its place; "O item não foi localizado." when there
// is none.
void MostraItem(int idItemLocal, QLineEdit *edtCdTombamento, QLineEdit *edtNmItem);

// Each time the page is shown, `monta` fills its list while the register stands on a record
// (`temRegistro`); otherwise the list is emptied.
void MontaAoMostrar(QTabWidget *abas, QWidget *pagina, QTreeWidget *lista,
                    const std::function<bool()> &temRegistro, const std::function<void()> &monta);
// Entering the list, while it has rows, selects the first one.
void SelecionaPrimeiraAoEntrar(QTreeWidget *lista);

// The plan contract's read-only rows of a counter register: its code with the finder button, its plan,
// holder, adhesion, and the holder's birth date, CPF and RG. The registers that show one derive from it,
// so that the edits stay theirs by name.
struct CamposDoContrato
{
    QLineEdit *edtContrato = nullptr;
    QPushButton *btnContrato = nullptr;
    QLineEdit *edtPlano = nullptr, *edtNome = nullptr, *edtAdesao = nullptr, *edtNascimento = nullptr;
    QLineEdit *EdtCPF = nullptr, *EdtRG = nullptr;

    // Creates the edits on the page, in the order they are shown, and lays them out on rows 0 to 2; the
    // code's label is given.
    void criaContrato(QWidget *aba, QGridLayout *grade, const QString &rotulo);
    void limpaContrato();
    // Shows cdContrato, dsServicos, nmPessoa, dtAdesao, dtNascimento, cdCPF and cdRG of the row.
    void mostraContrato(const db::Dataset &contrato, int linha);
};

// The list of a register of records found by code or name.
struct ListaDoCadastro
{
    QString selecao;     // the SELECT with %1 where TOP 0 goes, and its FROM and joins
    QString chave;       // the key column, compared with ChaveID
    QStringList codigos; // the columns of the first search criteria, compared with the typed number
    QStringList nomes;   // the columns of the further criteria, which start with the typed text
    QString ordem;       // the list's order
    // By criterion of `nomes`, the tables and joins that reach its column (empty: the search goes on the
    // whole selection): the rows are then those whose `ordem`, a unique column, is found there, so a name
    // shared by many rows is not sorted with all the joins of the selection.
    QStringList origensDosNomes = {};
};
// Sets the form's list by its state: no row in browse, the record by its key while including, altering
// or filling the fields, or the search of the chosen criterion (a code search with a text that is no
// number finds nothing).
void MontaLista(TfrmCad_SP &form, const ListaDoCadastro &lista, bool PreencherCampos);

// What the sale `venda` charges, in SQL over it and its stock movement `movimento`: the amount written when
// its invoices were launched, else quantity × unit price − discount as the register computes it.
QString ValorCobradoDaVenda(const QString &venda, const QString &movimento);

} // namespace balcao
