#pragma once

#include "services/uGeral.h"

// The product's services object: this system's name, colours, copyright and gateway keys.
class TLocal : public TGeral
{
public:
    explicit TLocal(std::shared_ptr<InterfaceUsuario> interfaceUsuario);

    // Gateway keys, read from the secrets.
    QString PagarMe_SecretKey_Teste;
    QString PagarMe_PublicKey_Teste;
    QString PagarMe_SecretKey_Producao;
    QString PagarMe_PublicKey_Producao;

    static TConfiguracaoProduto ConfiguracaoProduto();
};

// The one services object of the run, created and freed by the main window.
extern TLocal *Local;
