-- Demo reducers of the stock places: FILIAL CENTRO's store room allows 2 items out, FILIAL SÃO
-- CRISTÓVÃO's 1; FILIAL JARDIM AMÉRICA's has none.
UPDATE dbo.estLocal SET qtRedutor = 2
WHERE nmLocal = 'ALMOXARIFADO' AND idFilial = (SELECT F.idFilial FROM dbo.tbgFilial F WHERE F.nmFilial = 'FILIAL CENTRO');
GO
UPDATE dbo.estLocal SET qtRedutor = 1
WHERE nmLocal = 'ALMOXARIFADO'
  AND idFilial = (SELECT F.idFilial FROM dbo.tbgFilial F WHERE F.nmFilial = 'FILIAL SÃO CRISTÓVÃO');
GO
