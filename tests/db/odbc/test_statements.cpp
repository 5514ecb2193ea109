// What the backend sends: the connection string, statements with their markers, and the procedure-call batch.

#include "db/Error.h"
#include "db/odbc/Options.h"
#include "db/odbc/Statements.h"

#include <gtest/gtest.h>

namespace {

using db::Decimal;
using db::ParamDirection;
using db::Params;
using db::Type;
using db::Value;
using db::odbc::Options;

Options options(const QString &driver, const QString &server)
{
    Options o;
    o.driver = driver;
    o.server = server;
    o.database = "dbRerudovavid";
    o.login = "solvena";
    o.password = "s3nha";
    return o;
}

// FreeTDS puts the server in the connection string only where it checks no certificate.
Options trustingFreeTds(const QString &driver, const QString &server)
{
    Options o = options(driver, server);
    o.trustServerCertificate = true;
    return o;
}

struct StringCase
{
    const char *what;
    Options options;
    const char *expected;
};

TEST(ConnectionString, DriversServerFormsEncryptionAndQuoting)
{
    const QString ms18 = "ODBC Driver 18 for SQL Server";
    Options noEncryption = options("FreeTDS", "db01");
    noEncryption.encrypt = false;
    Options trusted = options(ms18, "db01");
    trusted.trustServerCertificate = true;
    Options trustWithoutEncryption = options(ms18, "db01");
    trustWithoutEncryption.encrypt = false;
    trustWithoutEncryption.trustServerCertificate = true;
    Options injected = options(ms18, "db01");
    injected.database = "x;Trusted_Connection=yes";
    injected.password = "a;b}c{d";
    Options noDatabase = options("FreeTDS", "db01");
    noDatabase.database.clear();
    Options spaces = options("FreeTDS", "db01");
    spaces.password = " lead";

    const StringCase cases[] = {
        {"FreeTDS checking the certificate: the server is in its freetds.conf section",
         options("FreeTDS", "10.0.0.5\\SOLVENA,19800"),
         "Driver=FreeTDS;Servername=solvena;Database=dbRerudovavid;UID=solvena;PWD=s3nha;APP=Solvena;"
         "ClientCharset=UTF-8;Encryption=require;TDS_Version=7.4"},
        {"FreeTDS, instance and port", trustingFreeTds("FreeTDS", "10.0.0.5\\SOLVENA,19800"),
         "Driver=FreeTDS;Server=10.0.0.5;Port=19800;Database=dbRerudovavid;UID=solvena;PWD=s3nha;APP=Solvena;"
         "ClientCharset=UTF-8;Encryption=require;TDS_Version=7.4"},
        {"FreeTDS, instance only", trustingFreeTds("FreeTDS", "10.0.0.5\\SOLVENA"),
         "Driver=FreeTDS;Server=10.0.0.5\\SOLVENA;Database=dbRerudovavid;UID=solvena;PWD=s3nha;APP=Solvena;"
         "ClientCharset=UTF-8;Encryption=require;TDS_Version=7.4"},
        {"FreeTDS by its library, host and port",
         trustingFreeTds("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", "db01,1433"),
         "Driver=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so;Server=db01;Port=1433;Database=dbRerudovavid;"
         "UID=solvena;PWD=s3nha;APP=Solvena;ClientCharset=UTF-8;Encryption=require;TDS_Version=7.4"},
        {"FreeTDS without encryption", noEncryption,
         "Driver=FreeTDS;Server=db01;Database=dbRerudovavid;UID=solvena;PWD=s3nha;APP=Solvena;"
         "ClientCharset=UTF-8;Encryption=off;TDS_Version=7.4"},
        {"Microsoft, instance and port", options(ms18, "10.0.0.5\\SOLVENA,19800"),
         "Driver={ODBC Driver 18 for SQL Server};Server={10.0.0.5\\SOLVENA,19800};Database=dbRerudovavid;"
         "UID=solvena;PWD=s3nha;APP=Solvena;Encrypt=yes;TrustServerCertificate=no"},
        {"Microsoft, trusting the certificate", trusted,
         "Driver={ODBC Driver 18 for SQL Server};Server=db01;Database=dbRerudovavid;UID=solvena;PWD=s3nha;"
         "APP=Solvena;Encrypt=yes;TrustServerCertificate=yes"},
        {"Microsoft, no encryption: no trust either", trustWithoutEncryption,
         "Driver={ODBC Driver 18 for SQL Server};Server=db01;Database=dbRerudovavid;UID=solvena;PWD=s3nha;"
         "APP=Solvena;Encrypt=no;TrustServerCertificate=no"},
        {"values that would add attributes", injected,
         "Driver={ODBC Driver 18 for SQL Server};Server=db01;Database={x;Trusted_Connection=yes};UID=solvena;"
         "PWD={a;b}}c{d};APP=Solvena;Encrypt=yes;TrustServerCertificate=no"},
        {"no database: the login's default", noDatabase,
         "Driver=FreeTDS;Servername=solvena;UID=solvena;PWD=s3nha;APP=Solvena;ClientCharset=UTF-8;Encryption="
         "require;TDS_Version=7.4"},
        {"a leading blank is kept", spaces,
         "Driver=FreeTDS;Servername=solvena;Database=dbRerudovavid;UID=solvena;PWD={ lead};APP=Solvena;"
         "ClientCharset=UTF-8;Encryption=require;TDS_Version=7.4"},
    };
    for (const StringCase &c : cases)
        EXPECT_EQ(db::odbc::connectionString(c.options).toStdString(), c.expected) << c.what;
}

TEST(ConnectionString, MissingSettingsAreNamedWithoutTheSecret)
{
    // FreeTDS reads a doubled '}' inside braces as two: a value holding '}' cannot reach it whole.
    Options brace = options("FreeTDS", "db01");
    brace.password = "a}b-s3nha";
    try {
        db::odbc::connectionString(brace);
        FAIL() << "wrote a '}' that FreeTDS would misread";
    } catch (const db::Error &error) {
        EXPECT_EQ(error.message(),
                  "The SQL Server password holds a '}', which the FreeTDS driver cannot read.");
    }

    for (const auto &[driver, server] : {std::pair{"", "db01"}, std::pair{"FreeTDS", "  "}}) {
        Options o = options(driver, server);
        o.password = "s3nha-secreta";
        try {
            db::odbc::connectionString(o);
            FAIL() << "built a connection string without " << (*driver ? "a server" : "a driver");
        } catch (const db::Error &error) {
            EXPECT_FALSE(error.message().contains("s3nha")) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(*driver ? "SQL Server" : "ODBC driver"));
        }
    }
}

TEST(PositionalStatement, MarkersInOrderDecimalsCastCommentsDropped)
{
    Params params{{":id", 5}, {":valor", Decimal::parse("12.5").value()}, {":nome", "O'Brien"}};
    const auto statement = db::odbc::positionalStatement(
        "SELECT [a:b], ':texto' FROM t -- :nota\nWHERE id = :ID AND vl > :valor OR id = :id /* :x */",
        params);
    EXPECT_EQ(statement.sql.toStdString(),
              "SELECT [a:b], ':texto' FROM t\nWHERE id = ? AND vl > CAST(? AS decimal(38,4)) OR id = ? ");
    ASSERT_EQ(statement.values.size(), 3u);
    EXPECT_EQ(statement.values[0].value, Value(5));
    EXPECT_EQ(statement.values[1].value, Value(Decimal::parse("12.5").value()));
    EXPECT_EQ(statement.values[2].value, Value(5));

    // Without parameters the text goes as it is, comments included (procedure bodies keep theirs).
    const QString body = "CREATE PROCEDURE p AS -- às 10:30\nSELECT 1";
    EXPECT_EQ(db::odbc::positionalStatement(body, {}).sql, body);
}

TEST(ProcedureBatch, InOutAndInOutParametersWithTheReturnValue)
{
    Params params;
    params.declare("@RETURN_VALUE", ParamDirection::ReturnValue, Type::Integer);
    params.declare("@idFatura", ParamDirection::In, Type::Integer).value = 10;
    params.declare("@dtPago", ParamDirection::In, Type::DateTime);
    params.declare("@vlPago", ParamDirection::In, Type::Decimal).value = Decimal::parse("99.90").value();
    params.declare("@idNovo", ParamDirection::Out, Type::Integer);
    params.declare("@Retorno", ParamDirection::InOut, Type::Integer).value = 0;
    params.declare("@dsObservacao", ParamDirection::InOut, Type::Text).value = "antes";

    const auto batch = db::odbc::procedureBatch("dbo.SPUcntFatura;1", params);
    EXPECT_EQ(
        batch.statement.sql.toStdString(),
        "DECLARE @solvena_return int;\n"
        "DECLARE @solvena_out1 bigint;\n"
        "DECLARE @solvena_out2 bigint = ?;\n"
        "DECLARE @solvena_out3 nvarchar(max) = ?;\n"
        "EXEC @solvena_return = dbo.SPUcntFatura @idFatura = ?, @dtPago = ?, @vlPago = ?, "
        "@idNovo = @solvena_out1 OUTPUT, @Retorno = @solvena_out2 OUTPUT, @dsObservacao = @solvena_out3 "
        "OUTPUT;\n"
        "SELECT @solvena_return AS [RETURN_VALUE], @solvena_out1 AS [idNovo], @solvena_out2 AS [Retorno], "
        "@solvena_out3 AS [dsObservacao];");
    // The markers of the declarations come first, then the arguments.
    std::vector<Value> values;
    for (const auto &bound : batch.statement.values)
        values.push_back(bound.value);
    EXPECT_EQ(values, (std::vector<Value>{Value(0), Value("antes"), Value(10), Value(),
                                          Value(Decimal::parse("99.90").value())}));
    EXPECT_EQ(batch.statement.values[3].type, Type::DateTime); // a Null date still travels as a date

    // The batch's last result set goes back into the parameters; the procedure's own rows stay.
    db::Dataset rows({db::Column{"nmPessoa", Type::Text, 0}});
    rows.addRow({Value("ANA")});
    db::Dataset outputs({db::Column{"RETURN_VALUE", Type::Integer, 0}, db::Column{"idNovo", Type::Integer, 0},
                         db::Column{"Retorno", Type::Integer, 0}, db::Column{"dsObservacao", Type::Text, 0}});
    outputs.addRow({Value(1), Value(321), Value(1), Value("depois")});
    db::StatementResult result;
    result.resultSets = {rows, outputs};
    db::odbc::takeOutputs(result, batch, params);
    ASSERT_EQ(result.resultSets.size(), 1u);
    EXPECT_EQ(result.resultSets[0].value(0, "nmPessoa"), Value("ANA"));
    EXPECT_EQ(params.returnValue(), Value(1));
    EXPECT_EQ(params.value("@retorno"), Value(1));
    EXPECT_EQ(params.value("@idNovo"), Value(321));
    EXPECT_EQ(params.value("@dsObservacao"), Value("depois"));

    db::StatementResult nothing;
    EXPECT_THROW(db::odbc::takeOutputs(nothing, batch, params), db::Error);
}

TEST(ProcedureBatch, NamesThatAreNotIdentifiersAreRefused)
{
    Params plain;
    plain.set("@id", 1);
    for (const char *name : {"dbo.p; DROP TABLE x", "p --", "[dbo].[p]]; x", "a.b.c.d.e"})
        EXPECT_THROW(db::odbc::procedureBatch(name, plain), db::Error) << name;
    for (const char *name : {"SPIsegConexao;1", "[dbo].[SPIsegConexao]", "dbRerudovavid..SPIsegConexao"})
        EXPECT_NO_THROW(db::odbc::procedureBatch(name, plain)) << name;

    Params injected;
    injected.set("@id = 1; DROP TABLE x; --", 1);
    EXPECT_THROW(db::odbc::procedureBatch("dbo.p", injected), db::Error);
}

} // namespace
