-- Legal-person part of a tbgPessoa row (one to one, for rows with flPessoaFisica = 0).
CREATE TABLE dbo.tbgPessoaJuridica (
    idPessoa INT NOT NULL,
    cdCNPJ CHAR(14) NULL,
    CONSTRAINT PK_tbgPessoaJuridica PRIMARY KEY (idPessoa),
    CONSTRAINT FK_tbgPessoaJuridica_tbgPessoa FOREIGN KEY (idPessoa) REFERENCES dbo.tbgPessoa (idPessoa)
);
GO
CREATE INDEX IX_tbgPessoaJuridica_cdCNPJ ON dbo.tbgPessoaJuridica (cdCNPJ);
GO
