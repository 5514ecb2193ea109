#pragma once

#include <QString>

// One database connection offered by the login dialog: a "Conexao." section of Config.ini.
class TConexao
{
public:
    QString NomeDaConexao; // the section name without "Conexao."
    QString Servidor;      // empty: the embedded database
    QString Database;
};
