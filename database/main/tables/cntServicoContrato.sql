-- Services of a contract; cdRefInicio and cdRefFim bound a temporary fee, as month references MM/YYYY.
CREATE TABLE dbo.cntServicoContrato (
    idContrato INT NOT NULL,
    idServico INT NOT NULL,
    cdRefInicio CHAR(7) NULL,
    cdRefFim CHAR(7) NULL,
    CONSTRAINT PK_cntServicoContrato PRIMARY KEY (idContrato, idServico),
    CONSTRAINT FK_cntServicoContrato_cntContrato FOREIGN KEY (idContrato)
        REFERENCES dbo.cntContrato (idContrato),
    CONSTRAINT FK_cntServicoContrato_cntServico FOREIGN KEY (idServico) REFERENCES dbo.cntServico (idServico)
);
GO
