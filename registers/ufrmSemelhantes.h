#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "registers/uTermosSemelhantes.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// What tells the three similar-name finders apart: texts, list columns, stop words and the query.
struct TextosSemelhantes
{
    QString Titulo;
    QString NomeDaLista;
    QList<QPair<QString, int>> Colunas; // title, width
    QString Encontrados;
    QString BotaoLista, AvisoLista;
    QString BotaoCadastrado, AvisoCadastrado;
    QString SelecioneNaLista;
};

// The shared body of the finders: lists the entries of the same parent whose names contain a term of
// the typed name, and lets the user take one (mrYes, Resultado = its key) or keep the typed one (mrNo,
// Resultado = 0). Resultado is -1 until a button is pressed.
class TfrmSemelhantes : public TfrmSimples
{
    Q_OBJECT
public:
    TfrmSemelhantes(const TextosSemelhantes &textos, const QStringList &palavrasIgnoradas);

    // Builds the search terms, runs the query and fills the list.
    void VerificaSemelhantes();

    // Runs the finder as the registers do before a save: 0 when nothing similar was found or the user
    // keeps the typed name, the chosen key, or -1 when the dialog was closed without a choice.
    int Escolhe();

    int Resultado = -1;
    // An entry left out of the search: the one being altered (0: none).
    int idIgnorado = 0;

    QTreeWidget *lsv;
    QPushButton *btnOK;
    QPushButton *btnCancelar;
    db::Query qryPrincipal;

protected:
    // The typed name, the select over the entry source joined with E1 (the terms, columns Nome and
    // Tamanho), with its parent parameters set on qryPrincipal; then the key, name and parent fields.
    virtual QString NomeDigitado() const = 0;
    virtual QString Consulta(const QString &tabelaDeTermos) = 0;
    virtual QString CampoChave() const = 0;
    virtual QString CampoNome() const = 0;
    virtual QStringList CamposPais() const = 0;

    bool FormKeyDown(QKeyEvent *evento) override;
    void btnOKClick();
    void btnCancelarClick();

private:
    void preencheLista();

    TextosSemelhantes textos_;
    QStringList palavrasIgnoradas_;
};
