#pragma once

#include "db/Cursor.h"
#include "db/Dataset.h"

#include <QAbstractTableModel>
#include <QTableView>

// How a grid column shows its field.
enum class FormatoColuna { Nenhum, Numero, Data, DataHora, Hora, SimNao };

class QHeaderView;

// The width a column needs to show its heading whole.
int larguraDoTitulo(const QHeaderView &cabecalho, const QString &titulo);

struct ColunaGrid
{
    QString campo;
    QString titulo;
    int largura = 80;
    FormatoColuna formato = FormatoColuna::Nenhum;
};

// A read-only table model over a dataset, or over the rows of an open cursor read as the view scrolls
// to them, showing the chosen columns (all of the dataset's when none was chosen) with their display
// formats, in the pt-BR locale.
class ModeloDataset : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void defineDados(db::Dataset dados);
    // Shows the cursor's rows; the cursor must outlive this use of it.
    void mostraCursor(const db::Cursor &cursor);
    // The rows shown so far.
    const db::Dataset &dados() const;
    void adicionaColuna(ColunaGrid coluna);
    void limpaColunas();
    const QList<ColunaGrid> &colunas() const { return colunas_; }

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &pai) const override;
    void fetchMore(const QModelIndex &pai) override;

    static QString formata(const db::Value &valor, FormatoColuna formato);

signals:
    // Reading more rows of the cursor failed: the rows read stay, no more are read.
    void leituraFalhou(const QString &mensagem);

private:
    QList<ColunaGrid> colunasVisiveis() const;

    db::Dataset dados_;
    const db::Cursor *cursor_ = nullptr;
    std::weak_ptr<const void> vidaDoCursor_;
    int linhas_ = 0; // rows the view knows of
    QList<ColunaGrid> colunas_;
};

// The data grid of the forms: a table view over a dataset with one selected row at a time.
class TDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *pai = nullptr);
    ~TDBGrid() override;

    void defineDados(db::Dataset dados);
    // Shows the rows of an open query and keeps the query's current row on the selected row, as a data
    // source binds a grid to its dataset. Called again after each opening; the query must outlive the
    // grid's use of it.
    void mostraCursor(db::Cursor &cursor);
    const db::Dataset &dados() const { return modelo_->dados(); }
    ModeloDataset *modelo() const { return modelo_; }
    void adicionaColuna(const ColunaGrid &coluna);

    // The selected row of the dataset, -1 when there is none.
    int linhaAtual() const;
    void selecionaLinha(int linha);
    // The value of a field in the selected row; Null when no row is selected.
    db::Value campo(const QString &nome) const;

signals:
    // Enter or a double click on a row.
    void linhaEscolhida(int linha);
    // Reading more rows of the cursor shown failed (see ModeloDataset).
    void leituraFalhou(const QString &mensagem);

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void aplicaLarguras();

    ModeloDataset *modelo_;
    db::Cursor *cursor_ = nullptr;
    std::weak_ptr<const void> vidaDoCursor_;
};
