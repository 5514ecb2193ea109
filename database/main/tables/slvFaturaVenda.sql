-- The invoices of a sale, one row each; deleted invoices keep their row, and so do the invoices of a
-- deleted sale (flagged deleted), which is why idVenda refers to no row by constraint.
CREATE TABLE dbo.slvFaturaVenda (
    idVenda INT NOT NULL,
    idFatura INT NOT NULL,
    CONSTRAINT PK_slvFaturaVenda PRIMARY KEY (idVenda, idFatura),
    CONSTRAINT FK_slvFaturaVenda_cntFatura FOREIGN KEY (idFatura) REFERENCES dbo.cntFatura (idFatura)
);
GO
-- An invoice's sale, read from the index alone.
CREATE INDEX IX_slvFaturaVenda_idFatura ON dbo.slvFaturaVenda (idFatura, idVenda);
GO
