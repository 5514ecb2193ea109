-- Services a plan contract can hold. Each has a current and a new value (columns ending in Novo), a
-- value per additional dependant, and its kind: per dependant, billed per person, or flat; a temporary
-- fee counts only inside the reference window of its contract link. flUnico marks the contract's plan
-- (one per contract), flTaxaDoFunerario the funeral fee; qtBonusSolvena the plan's bonus months.
CREATE TABLE dbo.cntServico (
    idServico INT IDENTITY(1,1) NOT NULL,
    dsServico VARCHAR(100) NOT NULL,
    vlServico DECIMAL(18,2) NOT NULL DEFAULT 0,
    vlServicoNovo DECIMAL(18,2) NOT NULL DEFAULT 0,
    flPorDependente BIT NOT NULL DEFAULT 0,
    vlDependenteAdicional DECIMAL(18,2) NOT NULL DEFAULT 0,
    vlDependenteAdicionalNovo DECIMAL(18,2) NOT NULL DEFAULT 0,
    flTaxaTemporaria BIT NOT NULL DEFAULT 0,
    flCobrancaIndividual BIT NOT NULL DEFAULT 0,
    flUnico BIT NOT NULL DEFAULT 0,
    flTaxaDoFunerario BIT NOT NULL DEFAULT 0,
    qtBonusSolvena INT NULL,
    CONSTRAINT PK_cntServico PRIMARY KEY (idServico)
);
GO
