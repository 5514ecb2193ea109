-- Alters what was recorded of a sale; its item, quantity and stock movement stay as they were. A
-- cancelled sale is not altered, and a sale never carries a negative amount (a negative price, discount
-- or charge, or a discount above the sale's total).
-- @Retorno: 1 done, -1 refused or failed (also returned); refusals are reported only through @Retorno.
CREATE PROCEDURE dbo.SPUslvVenda
    @idVenda INT = NULL,
    @cdVenda INT = NULL,
    @dtVenda DATETIME = NULL,
    @idContrato INT = NULL,
    @idPessoaCompra INT = NULL,
    @idLogradouro INT = NULL,
    @nnEndereco VARCHAR(5) = NULL,
    @dsComplemento VARCHAR(100) = NULL,
    @idFormaPagamento INT = NULL,
    @vlItem DECIMAL(18,2) = NULL,
    @vlDesconto DECIMAL(18,2) = NULL,
    @vlCobrado DECIMAL(18,2) = NULL,
    @dsObservacao VARCHAR(MAX) = NULL,
    @cpfSolicitante VARCHAR(11) = NULL,
    @rgSolicitante VARCHAR(20) = NULL,
    @cdTelefoneSolicitante VARCHAR(200) = NULL,
    @idTipoVenda INT = NULL,
    @cdFoneSMS VARCHAR(12) = NULL,
    @dsEmailSolicitante VARCHAR(100) = NULL,
    @idFuncionarioVendedor INT = NULL,
    @dsPontoRef VARCHAR(80) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    IF @dtVenda IS NULL OR @idPessoaCompra IS NULL OR @idFormaPagamento IS NULL OR @idTipoVenda IS NULL
       OR ISNULL(@vlItem, 0) < 0 OR ISNULL(@vlDesconto, 0) < 0 OR @vlCobrado < 0
        RETURN @Retorno;

    BEGIN TRY
        BEGIN TRAN;

        IF NOT EXISTS (SELECT 1 FROM dbo.slvVenda V WITH (UPDLOCK, HOLDLOCK)
                       INNER JOIN dbo.estMovimento M ON M.idMovimento = V.idMovimento
                       WHERE V.idVenda = @idVenda AND V.flCancelada = 0
                         AND ISNULL(@vlDesconto, 0) <= M.qtMovimento * ISNULL(@vlItem, 0))
        BEGIN
            -- Nothing written yet: ending the transaction with a commit keeps a caller's own one open.
            COMMIT TRAN;
            RETURN @Retorno;
        END

        UPDATE dbo.slvVenda
        SET cdVenda = ISNULL(@cdVenda, cdVenda), dtVenda = @dtVenda, idContrato = @idContrato,
            idPessoaCompra = @idPessoaCompra, idLogradouro = @idLogradouro, nnEndereco = @nnEndereco,
            dsComplemento = @dsComplemento, idFormaPagamento = @idFormaPagamento, vlItem = ISNULL(@vlItem, 0),
            vlDesconto = ISNULL(@vlDesconto, 0), vlCobrado = @vlCobrado, dsObservacao = @dsObservacao,
            cpfSolicitante = @cpfSolicitante, rgSolicitante = @rgSolicitante,
            cdTelefoneSolicitante = @cdTelefoneSolicitante, idTipoVenda = @idTipoVenda, cdFoneSMS = @cdFoneSMS,
            dsEmailSolicitante = @dsEmailSolicitante, idFuncionarioVendedor = @idFuncionarioVendedor,
            dsPontoRef = @dsPontoRef
        WHERE idVenda = @idVenda;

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
