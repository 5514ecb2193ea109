-- Writes an invoice's twelve data columns as given (Null stays Null) and the login of the desk that asked
-- (@nmLoginConectado; the settler named in @idPessoaBaixa may be another user). The check and the write
-- are one statement, so two desks cannot both settle an invoice: settling (a @dtPago) an invoice that is
-- paid already, or updating a deleted or unknown one, is refused, and so is a negative amount. Callers read no @Retorno: a refusal or
-- any other failure is raised after the rollback.
CREATE PROCEDURE dbo.SPUcntFatura
    @idFatura INT = NULL,
    @idContrato INT = NULL,
    @cdReferencia VARCHAR(7) = NULL,
    @dtVencimento DATETIME = NULL,
    @dtPago DATETIME = NULL,
    @vlFatura DECIMAL(19,2) = NULL,
    @vlDesconto DECIMAL(19,2) = NULL,
    @vlPago DECIMAL(19,2) = NULL,
    @flPlano BIT = NULL,
    @idAcordo INT = NULL,
    @idPessoaBaixa INT = NULL,
    @idFilialBaixa INT = NULL,
    @idTipoFatura INT = NULL,
    @nmLoginConectado VARCHAR(50) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        IF @vlFatura < 0 OR @vlDesconto < 0 OR @vlPago < 0
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Uma fatura não pode ter valor, desconto ou valor pago negativo.', 16, 1);
        END
        UPDATE dbo.cntFatura
        SET idContrato = @idContrato,
            cdReferencia = @cdReferencia,
            dtVencimento = @dtVencimento,
            dtPago = @dtPago,
            vlFatura = @vlFatura,
            vlDesconto = @vlDesconto,
            vlPago = @vlPago,
            flPlano = @flPlano,
            idAcordo = @idAcordo,
            idPessoaBaixa = @idPessoaBaixa,
            idFilialBaixa = @idFilialBaixa,
            idTipoFatura = @idTipoFatura,
            nmLoginConectado = @nmLoginConectado
        WHERE idFatura = @idFatura AND flExcluida = 0 AND (@dtPago IS NULL OR dtPago IS NULL);
        IF @@ROWCOUNT = 0
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Fatura inexistente, excluída ou já baixada.', 16, 1);
        END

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
