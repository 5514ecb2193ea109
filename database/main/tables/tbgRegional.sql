-- Regions that group the administrative branches and branches. cdCor is the region's colour in the
-- management charts, a colour name ('clMoneyGreen', '$00BBGGRR'); Null draws it in the window colour.
CREATE TABLE dbo.tbgRegional (
    idRegional INT IDENTITY(1,1) NOT NULL,
    nmRegional VARCHAR(60) NOT NULL,
    cdCor VARCHAR(30) NULL,
    CONSTRAINT PK_tbgRegional PRIMARY KEY (idRegional),
    CONSTRAINT UQ_tbgRegional_nmRegional UNIQUE (nmRegional)
);
GO
