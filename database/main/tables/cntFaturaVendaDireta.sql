-- Invoices paid through a payment link or a card at the door: a row per charge of the invoice, dtPago set
-- once the charge was paid.
CREATE TABLE dbo.cntFaturaVendaDireta (
    idFaturaVendaDireta INT IDENTITY(1,1) NOT NULL,
    idFatura INT NOT NULL,
    dtCobranca DATETIME NOT NULL DEFAULT (GETDATE()),
    dtPago DATETIME NULL,
    CONSTRAINT PK_cntFaturaVendaDireta PRIMARY KEY (idFaturaVendaDireta),
    CONSTRAINT FK_cntFaturaVendaDireta_cntFatura FOREIGN KEY (idFatura) REFERENCES dbo.cntFatura (idFatura)
);
GO
CREATE INDEX IX_cntFaturaVendaDireta_idFatura ON dbo.cntFaturaVendaDireta (idFatura, dtPago);
GO
