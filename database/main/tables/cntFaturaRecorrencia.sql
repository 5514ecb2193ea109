-- Invoices charged to a card by recurrence: a row per charge of the invoice, dtPago set once the charge
-- was paid.
CREATE TABLE dbo.cntFaturaRecorrencia (
    idFaturaRecorrencia INT IDENTITY(1,1) NOT NULL,
    idFatura INT NOT NULL,
    dtCobranca DATETIME NOT NULL DEFAULT (GETDATE()),
    dtPago DATETIME NULL,
    CONSTRAINT PK_cntFaturaRecorrencia PRIMARY KEY (idFaturaRecorrencia),
    CONSTRAINT FK_cntFaturaRecorrencia_cntFatura FOREIGN KEY (idFatura) REFERENCES dbo.cntFatura (idFatura)
);
GO
CREATE INDEX IX_cntFaturaRecorrencia_idFatura ON dbo.cntFaturaRecorrencia (idFatura, dtPago);
GO
