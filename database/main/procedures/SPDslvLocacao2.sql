-- The deletion of a rental when a manager grants its exclusion request: the register's deletion, with
-- its refusal of a rental that received money since the request was made.
CREATE PROCEDURE dbo.SPDslvLocacao2
    @idLocacao INT = NULL,
    @nmLoginConectado VARCHAR(50) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    IF NOT EXISTS (SELECT 1 FROM dbo.slvLocacao L WHERE L.idLocacao = @idLocacao)
        RETURN @Retorno;

    EXEC dbo.SPDslvLocacao @idLocacao = @idLocacao, @nmLoginConectado = @nmLoginConectado,
                           @Retorno = @Retorno OUTPUT;

    RETURN @Retorno;
END
GO
