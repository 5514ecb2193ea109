-- Ledger lines: an amount booked from the debit account to the credit account of a branch, effective
-- from dtEfetivacao.
CREATE TABLE dbo.ctbLancamento (
    idLancamento INT IDENTITY(1,1) NOT NULL,
    idFilial INT NOT NULL,
    idContaCredito INT NOT NULL,
    idContaDebito INT NOT NULL,
    vlLancamento DECIMAL(18,2) NOT NULL,
    dtEfetivacao DATETIME NOT NULL,
    dsHistorico VARCHAR(100) NULL,
    CONSTRAINT PK_ctbLancamento PRIMARY KEY (idLancamento),
    CONSTRAINT FK_ctbLancamento_ctbFilial FOREIGN KEY (idFilial) REFERENCES dbo.ctbFilial (idFilial)
);
GO
-- An account's lines by date with their branch and amount: a sum over them reads no line.
CREATE INDEX IX_ctbLancamento_idContaCredito ON dbo.ctbLancamento (idContaCredito, dtEfetivacao, idFilial, vlLancamento);
GO
CREATE INDEX IX_ctbLancamento_idContaDebito ON dbo.ctbLancamento (idContaDebito, dtEfetivacao, idFilial, vlLancamento);
GO
