-- People of every kind (holders, dependants, staff, buyers); natural persons extend it in tbgPessoaFisica.
CREATE TABLE dbo.tbgPessoa (
    idPessoa INT IDENTITY(1,1) NOT NULL,
    nmPessoa VARCHAR(60) NOT NULL,
    flPessoaFisica BIT NOT NULL DEFAULT 1,
    dsNomeSocial VARCHAR(100) NULL,
    dsApelido VARCHAR(30) NULL,
    cdTelefones VARCHAR(200) NULL,
    cdFoneSMS VARCHAR(11) NULL,
    dsEmail VARCHAR(70) NULL,
    dtCadastro DATETIME NOT NULL DEFAULT (GETDATE()),
    nmUsuarioConectado VARCHAR(50) NULL,
    CONSTRAINT PK_tbgPessoa PRIMARY KEY (idPessoa)
);
GO
CREATE INDEX IX_tbgPessoa_nmPessoa ON dbo.tbgPessoa (nmPessoa);
GO
