/*
 * Shows database rows in a table, either from a dataset held by the model or from an open cursor
 * read in blocks as the view scrolls. The model announces rows to the view only after they have
 * been read, and linhas_ counts those announced. The grid turns a change of current row into a
 * move of the cursor, so the query follows the selection. Both keep a weak token of the cursor's
 * lifetime and check it before using the pointer, because a query may be destroyed before its
 * grid.
 */
#include "controls/uDBGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>

namespace {

const QLocale &localeBrasil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

bool alinhaADireita(FormatoColuna formato, const db::Value &valor)
{
    if (formato == FormatoColuna::Numero)
        return true;
    // Without a chosen format the value's own type decides, so numeric fields line up on the right
    // by themselves.
    const db::Type tipo = valor.type();
    return formato == FormatoColuna::Nenhum &&
           (tipo == db::Type::Integer || tipo == db::Type::Float || tipo == db::Type::Decimal);
}

} // namespace

void ModeloDataset::defineDados(db::Dataset dados)
{
    beginResetModel();
    // dados() prefers the cursor while one is set, so it is dropped for the new rows to be seen.
    cursor_ = nullptr;
    dados_ = std::move(dados);
    linhas_ = dados_.rowCount();
    endResetModel();
}

void ModeloDataset::mostraCursor(const db::Cursor &cursor)
{
    beginResetModel();
    cursor_ = &cursor;
    vidaDoCursor_ = cursor.lifetime();
    dados_ = db::Dataset();
    // Rows the cursor has already read appear at once; the rest come through fetchMore().
    linhas_ = cursor.rowsRead().rowCount();
    endResetModel();
}

const db::Dataset &ModeloDataset::dados() const
{
    // A form's query goes before its grid: while the grid is being destroyed it shows no rows.
    static const db::Dataset nenhum;
    if (!cursor_)
        return dados_;
    return vidaDoCursor_.expired() ? nenhum : cursor_->rowsRead();
}

bool ModeloDataset::canFetchMore(const QModelIndex &pai) const
{
    // There is more to show in two cases: the cursor has read rows the view does not know of yet,
    // or the query still has unread ones. A valid parent has no children in a flat table.
    return !pai.isValid() && cursor_ && !vidaDoCursor_.expired() &&
           (cursor_->rowsRead().rowCount() > linhas_ || cursor_->hasUnreadRows());
}

void ModeloDataset::fetchMore(const QModelIndex &pai)
{
    constexpr int kLinhasPorLeitura = 256;
    if (!canFetchMore(pai))
        return;
    // The cursor may have read further on its own (moving to a row, reading the whole result set).
    if (cursor_->rowsRead().rowCount() == linhas_) {
        try {
            cursor_->readMore(kLinhasPorLeitura);
        } catch (const std::exception &erro) {
            // The failure is reported and the code goes on, so rows that arrived before it are
            // still announced below.
            emit leituraFalhou(QString::fromUtf8(erro.what()));
        }
    }
    const int lidas = cursor_->rowsRead().rowCount();
    if (lidas == linhas_)
        return;
    // The range is inclusive and uses the old count: going from 256 to 512 rows inserts 256 to
    // 511. linhas_ changes only between the begin and end calls, as the view expects of
    // rowCount().
    beginInsertRows({}, linhas_, lidas - 1);
    linhas_ = lidas;
    endInsertRows();
}

void ModeloDataset::adicionaColuna(ColunaGrid coluna)
{
    // Registers describe their columns after every reopening of the list: the same column is updated.
    beginResetModel();
    // A column is the same when its field matches, ignoring case, and its title matches exactly.
    // One field may thus appear twice under different titles, and an updated column keeps its
    // position.
    auto existente = std::find_if(colunas_.begin(), colunas_.end(), [&](const ColunaGrid &c) {
        return c.campo.compare(coluna.campo, Qt::CaseInsensitive) == 0 && c.titulo == coluna.titulo;
    });
    if (existente != colunas_.end())
        *existente = std::move(coluna);
    else
        colunas_ << std::move(coluna);
    endResetModel();
}

void ModeloDataset::limpaColunas()
{
    beginResetModel();
    colunas_.clear();
    endResetModel();
}

QList<ColunaGrid> ModeloDataset::colunasVisiveis() const
{
    // Choosing a single column is enough to hide the dataset's other fields.
    if (!colunas_.isEmpty())
        return colunas_;
    QList<ColunaGrid> todas;
    for (const auto &coluna : dados().columns())
        todas << ColunaGrid{coluna.name, coluna.name, 80, FormatoColuna::Nenhum};
    return todas;
}

int ModeloDataset::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : linhas_;
}

int ModeloDataset::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(colunasVisiveis().size());
}

QVariant ModeloDataset::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid())
        return {};
    // value() gives a default column when the index is out of range, where operator[] would not
    // check.
    const ColunaGrid coluna = colunasVisiveis().value(indice.column());
    const db::Value valor = dados().value(indice.row(), coluna.campo);
    if (papel == Qt::DisplayRole)
        return formata(valor, coluna.formato);
    if (papel == Qt::TextAlignmentRole)
        return int((alinhaADireita(coluna.formato, valor) ? Qt::AlignRight : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    return {};
}

QVariant ModeloDataset::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole)
        return colunasVisiveis().value(secao).titulo;
    return {};
}

QString ModeloDataset::formata(const db::Value &valor, FormatoColuna formato)
{
    if (valor.isNull())
        return {};
    switch (formato) {
    case FormatoColuna::Numero:
        // Fixed to two decimals before the conversion to double. The Brazilian locale groups
        // thousands, so 1234.5 shows as "1.234,50".
        return localeBrasil().toString(valor.toDecimal(2).toDouble(), 'f', 2);
    case FormatoColuna::Data:
        return valor.toDateTime().toString("dd/MM/yyyy");
    case FormatoColuna::DataHora:
        return valor.toDateTime().toString("dd/MM/yyyy HH:mm");
    case FormatoColuna::Hora:
        return valor.toDateTime().toString("HH:mm");
    case FormatoColuna::SimNao:
        return valor.toBool() ? "Sim" : "Não";
    case FormatoColuna::Nenhum:
        break;
    }
    // Without a format, a time of exactly midnight is taken as a plain date and left out.
    if (valor.type() == db::Type::DateTime)
        return valor.toDateTime().toString(valor.toDateTime().time() == QTime(0, 0) ? "dd/MM/yyyy"
                                                                                    : "dd/MM/yyyy HH:mm:ss");
    // The decimals shown follow the value's own scale, so trailing zeros stay: scale 3 shows 2.5
    // as "2,500".
    if (valor.type() == db::Type::Decimal)
        return localeBrasil().toString(valor.toDouble(), 'f', valor.get<db::Decimal>()->scale());
    if (valor.type() == db::Type::Float)
        return localeBrasil().toString(valor.toDouble(), 'g', 15);
    return valor.toString();
}

TDBGrid::TDBGrid(QWidget *pai) : QTableView(pai), modelo_(new ModeloDataset(this))
{
    setModel(modelo_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    connect(modelo_, &ModeloDataset::leituraFalhou, this, &TDBGrid::leituraFalhou);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { emit linhaEscolhida(i.row()); });
    // Must come after setModel(), which gives the view a new selection model; a connection to an
    // earlier one would hear nothing.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                // Losing the current row moves the cursor to -1, so the query does not stay on a
                // row that is no longer selected.
                if (cursor_ && !vidaDoCursor_.expired())
                    cursor_->moveTo(atual.isValid() ? atual.row() : -1);
            });
}

int larguraDoTitulo(const QHeaderView &cabecalho, const QString &titulo)
{
    // The heading's text and the margins the style draws around it.
    return cabecalho.fontMetrics().horizontalAdvance(titulo) +
           2 * cabecalho.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &cabecalho) + 4;
}

TDBGrid::~TDBGrid()
{
    // Row changes raised while the view is being taken down no longer reach the query.
    cursor_ = nullptr;
}

void TDBGrid::mostraCursor(db::Cursor &cursor)
{
    // Set before the model is filled, so that selecting the first row below already moves this
    // cursor and not the previous one.
    cursor_ = &cursor;
    vidaDoCursor_ = cursor.lifetime();
    modelo_->mostraCursor(cursor);
    aplicaLarguras();
    if (modelo_->rowCount() > 0)
        selecionaLinha(0);
    // With no rows there may be no row change to react to; this call then puts the cursor at -1.
    cursor.moveTo(linhaAtual());
}

void TDBGrid::defineDados(db::Dataset dados)
{
    modelo_->defineDados(std::move(dados));
    aplicaLarguras();
    if (modelo_->rowCount() > 0)
        selecionaLinha(0);
}

void TDBGrid::adicionaColuna(const ColunaGrid &coluna)
{
    modelo_->adicionaColuna(coluna);
    aplicaLarguras();
}

void TDBGrid::aplicaLarguras()
{
    // A column is never narrower than its heading: the widths were measured in a narrower font.
    const auto &colunas = modelo_->colunas();
    // Covers only chosen columns; when the model falls back to the dataset's fields this list is
    // empty and the view's own widths stay. A column of 80 whose heading needs 95 gets 95.
    for (int i = 0; i < colunas.size(); ++i)
        setColumnWidth(i,
                       std::max(colunas[i].largura, larguraDoTitulo(*horizontalHeader(), colunas[i].titulo)));
}

int TDBGrid::linhaAtual() const
{
    const QModelIndex atual = currentIndex();
    return atual.isValid() ? atual.row() : -1;
}

void TDBGrid::selecionaLinha(int linha)
{
    // A row outside the range is ignored and the current selection stays, so rows of a cursor not
    // yet announced cannot be selected.
    if (linha < 0 || linha >= modelo_->rowCount())
        return;
    setCurrentIndex(modelo_->index(linha, 0));
}

db::Value TDBGrid::campo(const QString &nome) const
{
    return modelo_->dados().value(linhaAtual(), nome);
}

void TDBGrid::keyPressEvent(QKeyEvent *evento)
{
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && linhaAtual() >= 0) {
        emit linhaEscolhida(linhaAtual());
        // The base class is skipped and the event stays accepted, so Enter does not go on to a
        // dialog's default button. Without a current row the key takes its normal course.
        return;
    }
    QTableView::keyPressEvent(evento);
}
