#pragma once

#include <QObject>
#include <functional>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The address combos of a requester: state, city, neighbourhood and street, each filled from the one
// before, and the street's CEP. The rental, reservation and sale registers place the controls in their
// own layout.
class TBlocoEndereco : public QObject
{
    Q_OBJECT
public:
    explicit TBlocoEndereco(QWidget *pai);

    QComboBox *cmbEstado;
    QComboBox *cmbCidade;
    QComboBox *cmbBairro;
    QComboBox *cmbLogradouro;
    QLineEdit *EdtCep;

    // Whether a dependent combo starts with its "-- Selecione ..." entry also when a parent is chosen.
    bool SempreComAviso = false;

    // Called with the street's key when the user chooses a street (0 for the first entry).
    std::function<void(int)> aoEscolherLogradouro;

    void MontaEstado();
    void MontaCidade();
    void MontaBairro();
    void MontaLogradouro();
    // Selects the street's state, city, neighbourhood and street, refilling each dependent combo, and
    // shows its CEP.
    void RetornaLogradouro(int idLogradouro);
    // The same, and the street stays the chosen one even where its combo lacks it.
    void Mostra(int idLogradouro);
    // The street chosen in the street register, opened in pick mode by the form, shown and kept as the
    // chosen one; false when the user gives up.
    bool EscolheNoCadastro(QWidget *form);
    // Lays the combos out on a grid row (the state's label given) and, on the row below, the street with
    // the form's button beside it and the CEP.
    void Coloca(QGridLayout *grade, int linha, const QString &rotuloEstado, QPushButton *botaoDaRua);

private:
    void escolheLogradouro();
};
