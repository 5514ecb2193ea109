#pragma once

#include "db/Dataset.h"
#include "forms/base/ufrmSimples.h"

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

// A column of a gate's list: its caption and the text of a row.
struct TColunaPendencia
{
    QString Titulo;
    std::function<QString(const db::Dataset &, int)> Texto;
};

// What sets a kind of gate apart from the others.
struct TDadosPendencia
{
    int idTipoAviso;
    const char *Nome;
    QString Caption, Titulo;
    // The query: parameters :idUsuario, :idTipoAviso and :hoje (today's server date); %1 stands for the
    // main database's name.
    QString ComandoSQL;
    QList<TColunaPendencia> Colunas;
    // The count line is "Existem " + N + ContagemFim.
    QString ContagemFim;
    QString MensagemFechamento;
};

// The pending-task gate family: the user's pending items of one kind, listed and, unless the gate is a
// notice only, counted against the warnings allowed; past them, closing the gate ends the program.
class TfrmPendenciaBase : public TfrmSimples
{
    Q_OBJECT
public:
    bool flApenasNotifica = false; // set by the creator
    int qtVisto = 0, qtBloqueia = 0;
    // How the program ends when the gate closes it; set by the creator.
    std::function<void()> aoEncerrarPrograma;

    // Runs the gate: the kind's query, the counters, and the form shown modally when there are items.
    void VerificaPendencias();

    QLabel *lblTitulo, *lblMensagem, *lblAviso;
    QTreeWidget *lsvPendencias;
    QPushButton *btnOK;

    int idTipoAviso() const { return dados_.idTipoAviso; }
    // The kind's query with its parameters: the user, the kind and today's server date.
    db::Dataset Consulta() const;
    void done(int resultado) override;

protected:
    explicit TfrmPendenciaBase(TDadosPendencia dados);

private:
    void MontaLista(const db::Dataset &dados);
    void Conta(const db::Dataset &dados);
    void ZeraContadores();
    void GravaContadores(int idBloqueio, int visto, int bloqueia);

    TDadosPendencia dados_;
};

// A text field of a row, trimmed.
QString CampoAparado(const db::Dataset &dados, int linha, const QString &campo);
// A date-time field as a text in the given Qt format; empty when Null.
QString CampoData(const db::Dataset &dados, int linha, const QString &campo, const QString &formato);
