#pragma once

#include <QObject>
#include <functional>

class QComboBox;
class QLineEdit;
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
    // The street chosen in the street register, opened in pick mode by the form, and shown; 0 when the
    // user gives up.
    int EscolheNoCadastro(QWidget *form);

private:
    void escolheLogradouro();
};
