-- A street with its whole address chain: neighbourhood and district (either may be missing), city,
-- state and region. The city is the neighbourhood's, or the district's for a street without one; a
-- street that reaches no city is not an address and is left out.
CREATE VIEW dbo.vwEndereco
AS
SELECT L.idLogradouro,
       L.nmLogradouro,
       L.cdCEP,
       L.flHomologado,
       L.idBairro,
       B.nmBairro,
       L.idDistrito,
       D.nmDistrito,
       C.idCidade,
       C.nmCidade,
       E.idEstado,
       E.nmEstado,
       E.sgEstado,
       C.nmCidade + ' - ' + E.sgEstado AS nmCidadeUF,
       E.idRegiao,
       R.nmRegiao
FROM dbo.tbgLogradouro L
LEFT JOIN dbo.tbgBairro B ON B.idBairro = L.idBairro
LEFT JOIN dbo.tbgDistrito D ON D.idDistrito = L.idDistrito
INNER JOIN dbo.tbgCidade C ON C.idCidade = ISNULL(B.idCidade, D.idCidade)
INNER JOIN dbo.tbgEstado E ON E.idEstado = C.idEstado
LEFT JOIN dbo.tbgRegiao R ON R.idRegiao = E.idRegiao;
GO
