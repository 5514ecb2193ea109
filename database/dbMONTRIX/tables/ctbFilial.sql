-- The group's branches as the financial system knows them: the same keys as the main database's
-- tbgFilial and tbgRegional.
CREATE TABLE dbo.ctbFilial (
    idFilial INT NOT NULL,
    idRegional INT NOT NULL,
    nmFilial VARCHAR(60) NOT NULL,
    CONSTRAINT PK_ctbFilial PRIMARY KEY (idFilial)
);
GO
