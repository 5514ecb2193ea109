-- The invoices of a rental, one row each; deleted invoices keep their row. nnRenovacao is the renewal
-- whose invoice it is (Null for the invoices of the first launch), so that a renewal is billed once.
CREATE TABLE dbo.slvFaturaLocacao (
    idLocacao INT NOT NULL,
    idFatura INT NOT NULL,
    nnRenovacao INT NULL,
    CONSTRAINT PK_slvFaturaLocacao PRIMARY KEY (idLocacao, idFatura),
    CONSTRAINT FK_slvFaturaLocacao_slvLocacao FOREIGN KEY (idLocacao) REFERENCES dbo.slvLocacao (idLocacao),
    CONSTRAINT FK_slvFaturaLocacao_cntFatura FOREIGN KEY (idFatura) REFERENCES dbo.cntFatura (idFatura)
);
GO
-- An invoice's rental, read from the index alone.
CREATE INDEX IX_slvFaturaLocacao_idFatura ON dbo.slvFaturaLocacao (idFatura, idLocacao);
GO
