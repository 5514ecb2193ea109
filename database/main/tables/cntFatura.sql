-- Invoices: of a plan contract, or of a rental or a sale through slvFaturaLocacao / slvFaturaVenda.
-- An invoice is open while dtPago is Null; flExcluida = 1 marks a deleted one, which no list shows, with
-- the time and login of its deletion (dtExclusao, nmLoginExclusao). vlMulta and vlJuros: the fine and
-- interest a settlement added.
-- nmLoginConectado: the login that last updated the invoice through SPUcntFatura (a settlement names
-- its settler in idPessoaBaixa, who need not be the one at the desk).
CREATE TABLE dbo.cntFatura (
    idFatura INT IDENTITY(1,1) NOT NULL,
    idContrato INT NULL,
    cdReferencia CHAR(7) NOT NULL,
    dtVencimento DATETIME NOT NULL,
    dtPago DATETIME NULL,
    vlFatura DECIMAL(18,2) NOT NULL,
    vlDesconto DECIMAL(18,2) NOT NULL DEFAULT 0,
    vlPago DECIMAL(18,2) NULL,
    flPlano BIT NOT NULL DEFAULT 0,
    idAcordo INT NULL,
    idPessoaBaixa INT NULL,
    idFilialBaixa INT NULL,
    idTipoFatura INT NOT NULL DEFAULT 1,
    flExporta BIT NOT NULL DEFAULT 0,
    dsArqRemessa VARCHAR(100) NULL,
    flExcluida BIT NOT NULL DEFAULT 0,
    nmLoginConectado VARCHAR(50) NULL,
    dtExclusao DATETIME NULL,
    nmLoginExclusao VARCHAR(50) NULL,
    vlMulta DECIMAL(18,2) NOT NULL DEFAULT 0,
    vlJuros DECIMAL(18,2) NOT NULL DEFAULT 0,
    CONSTRAINT PK_cntFatura PRIMARY KEY (idFatura),
    CONSTRAINT FK_cntFatura_cntContrato FOREIGN KEY (idContrato) REFERENCES dbo.cntContrato (idContrato),
    CONSTRAINT FK_cntFatura_tbgFilial FOREIGN KEY (idFilialBaixa) REFERENCES dbo.tbgFilial (idFilial)
);
GO
CREATE INDEX IX_cntFatura_idContrato ON dbo.cntFatura (idContrato, dtPago);
GO
-- Open invoices by due date with what their totals read: the overdue totals read no invoice row. Filtered,
-- so that a range of payment dates is not read through it.
CREATE INDEX IX_cntFatura_Abertas ON dbo.cntFatura (dtPago, dtVencimento, flExcluida, vlFatura)
WHERE dtPago IS NULL;
GO
