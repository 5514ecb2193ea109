-- Records a collection note of a rental (@idLocacao) or a sale (@idVenda); a note of blanks is a note.
-- Nobody reads @Retorno: an empty note, or one that cannot be written, raises an error.
CREATE PROCEDURE dbo.SPIslvHistoricoCobranca2
    @dtHistoricoCobranca DATETIME = NULL,
    @dsHistoricoCobranca VARCHAR(250) = NULL,
    @idLocacao INT = NULL,
    @idVenda INT = NULL,
    @idUsuario INT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        IF @dsHistoricoCobranca IS NULL OR DATALENGTH(@dsHistoricoCobranca) = 0 OR (@idLocacao IS NULL AND @idVenda IS NULL)
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Histórico de cobrança sem texto ou sem locação e venda.', 16, 1);
        END
        INSERT INTO dbo.slvHistoricoCobranca (dtHistoricoCobranca, dsHistoricoCobranca, idUsuario, idLocacao, idVenda)
        VALUES (ISNULL(@dtHistoricoCobranca, GETDATE()), @dsHistoricoCobranca, @idUsuario, @idLocacao, @idVenda);
        COMMIT TRAN;
        SET @Retorno = 1;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRAN;
        SET @Retorno = -1;
        THROW;
    END CATCH

    RETURN @Retorno;
END
GO
