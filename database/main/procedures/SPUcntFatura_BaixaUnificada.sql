-- Settles an open invoice with the value paid, its date, fine, interest and discount, under the settler
-- and branch given, with the login of the desk that asked. The invoice is read under lock, so two desks
-- cannot both settle it. Callers read no @Retorno: a missing, deleted or paid invoice, a negative amount,
-- or any other failure, is raised after the rollback.
CREATE PROCEDURE dbo.SPUcntFatura_BaixaUnificada
    @idFatura INT = NULL,
    @nmLoginConectado VARCHAR(50) = NULL,
    @idFilial INT = NULL,
    @idUsuario INT = NULL,
    @vlPago DECIMAL(19,2) = NULL,
    @dtpago DATETIME = NULL,
    @vlMulta DECIMAL(19,2) = NULL,
    @vlJuros DECIMAL(19,2) = NULL,
    @vlDesconto DECIMAL(19,2) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        DECLARE @flExcluida BIT, @dtPagoAtual DATETIME, @flExiste BIT = 0;
        SELECT @flExiste = 1, @flExcluida = F.flExcluida, @dtPagoAtual = F.dtPago
        FROM dbo.cntFatura F WITH (UPDLOCK, HOLDLOCK)
        WHERE F.idFatura = @idFatura;
        IF @flExiste = 0
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Fatura não encontrada.', 16, 1);
        END
        IF @flExcluida = 1
        BEGIN
            SET @Retorno = -1;
            RAISERROR('A fatura está excluída.', 16, 1);
        END
        IF @dtPagoAtual IS NOT NULL
        BEGIN
            SET @Retorno = -1;
            RAISERROR('A fatura já está paga.', 16, 1);
        END
        IF @dtpago IS NULL OR @vlPago IS NULL
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Baixa sem data ou sem valor pago.', 16, 1);
        END
        IF @vlPago < 0 OR @vlMulta < 0 OR @vlJuros < 0 OR @vlDesconto < 0
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Uma baixa não pode ter valor pago, multa, juros ou desconto negativo.', 16, 1);
        END

        UPDATE dbo.cntFatura
        SET dtPago = @dtpago,
            vlPago = @vlPago,
            vlMulta = ISNULL(@vlMulta, 0),
            vlJuros = ISNULL(@vlJuros, 0),
            vlDesconto = ISNULL(@vlDesconto, 0),
            idPessoaBaixa = @idUsuario,
            idFilialBaixa = @idFilial,
            nmLoginConectado = @nmLoginConectado
        WHERE idFatura = @idFatura;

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
