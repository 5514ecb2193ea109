-- Turns an open sale reservation into a sale dated today, through the sale insert and its checks: the
-- reservation's contract, requester (the buyer), address, item and quantity, at the item's sale price.
-- A reservation holds no sale type or payment form: unless given, the sale takes the first active sale
-- type the reservation fits (one that needs a contract only when it has one) and the first active payment
-- form of this system paid at once. The reservation is concluded.
-- @Retorno: 1 done, with the new @idVenda and @cdVenda; -1 (nothing written) when the reservation is
-- missing, not open or not of a sale, its item is not for sale, no sale type or payment form fits, or
-- the sale insert refuses.
CREATE PROCEDURE dbo.SPIslvMovVendaReserva
    @idReserva INT = NULL,
    @idUsuario INT = NULL,
    @idFilial INT = NULL,
    @idVenda INT = NULL OUTPUT,
    @cdVenda INT = NULL OUTPUT,
    @idTipoVenda INT = NULL,
    @idFormaPagamento INT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    DECLARE @hoje DATETIME;
    DECLARE @quantidade INT;
    DECLARE @valor DECIMAL(18,2);
    DECLARE @total DECIMAL(18,2);
    DECLARE @idMovimento INT;
    DECLARE @idItemLocal INT;
    DECLARE @idContrato INT;
    DECLARE @idPessoa INT;
    DECLARE @idLogradouro INT;
    DECLARE @nnEndereco VARCHAR(5);
    DECLARE @dsComplemento VARCHAR(100);
    DECLARE @dsTelefone VARCHAR(20);
    DECLARE @cpf VARCHAR(11);
    DECLARE @rg VARCHAR(20);
    DECLARE @idFuncionario INT;

    BEGIN TRY
        BEGIN TRAN;

        IF NOT EXISTS (SELECT 1 FROM dbo.slvReserva R WITH (UPDLOCK, HOLDLOCK)
                       WHERE R.idReserva = @idReserva AND R.cdStatus = 'ABERTA' AND R.idTipoReserva <> 0)
        BEGIN
            -- Nothing written yet: ending the transaction with a commit keeps a caller's own one open.
            COMMIT TRAN;
            SET @Retorno = -1;
            RETURN @Retorno;
        END

        SELECT @idItemLocal = R.idItemLocal, @idContrato = R.idContrato, @idPessoa = R.idPessoaReserva,
               @idLogradouro = R.idLogradouro, @nnEndereco = R.nnEndereco, @dsComplemento = R.dsComplemento,
               @dsTelefone = R.dsTelefone, @cpf = R.cpfSolicitante, @rg = R.rgSolicitante,
               @quantidade = CASE WHEN R.qtItem > 0 THEN R.qtItem ELSE 1 END
        FROM dbo.slvReserva R WHERE R.idReserva = @idReserva;
        SELECT @valor = I.vlVendaItem FROM dbo.vwItemLocal I
        WHERE I.idItemLocal = @idItemLocal AND I.flVenda = 1 AND I.flDesativado = 0;

        IF @idTipoVenda IS NULL
            SELECT TOP 1 @idTipoVenda = T.idTipoVenda FROM dbo.slvTipoVenda T
            WHERE T.flDesativado = 0 AND (T.flExigeContrato = 0 OR @idContrato IS NOT NULL)
            ORDER BY T.idTipoVenda;
        IF @idFormaPagamento IS NULL
            SELECT TOP 1 @idFormaPagamento = F.idFormaPagamento FROM dbo.tbgFormaPagamento F
            WHERE F.flDesativado = 0 AND F.flSolvena = 1 AND F.flAvista = 1
            ORDER BY F.idFormaPagamento;

        IF @valor IS NULL OR @idTipoVenda IS NULL OR @idFormaPagamento IS NULL
        BEGIN
            COMMIT TRAN;
            SET @Retorno = -1;
            RETURN @Retorno;
        END

        SELECT @idFuncionario = U.idFuncionarioQuorel FROM dbo.segUsuario U WHERE U.idPessoa = @idUsuario;
        SET @hoje = CAST(CAST(GETDATE() AS DATE) AS DATETIME);

        SET @total = @quantidade * @valor;
        EXEC dbo.SPIslvMovVenda @idMovimento = @idMovimento OUTPUT, @qtMovimento = @quantidade,
             @vlMovimento = @total, @idItemLocal = @idItemLocal, @idUsuario = @idUsuario,
             @idVenda = @idVenda OUTPUT, @dtVenda = @hoje, @idContrato = @idContrato,
             @idPessoaCompra = @idPessoa, @idLogradouro = @idLogradouro, @nnEndereco = @nnEndereco,
             @dsComplemento = @dsComplemento, @idFormaPagamento = @idFormaPagamento, @vlItem = @valor,
             @vlDesconto = 0, @vlCobrado = NULL, @idUsuarioVende = @idUsuario, @cpfSolicitante = @cpf,
             @rgSolicitante = @rg, @idFilial = @idFilial, @cdTelefoneSolicitante = @dsTelefone,
             @idTipoVenda = @idTipoVenda, @idReserva = @idReserva, @idFuncionarioVendedor = @idFuncionario,
             @Retorno = @Retorno OUTPUT;

        IF @Retorno <> 1
        BEGIN
            COMMIT TRAN;
            SET @Retorno = -1;
            RETURN @Retorno;
        END

        UPDATE dbo.slvReserva SET cdStatus = 'CONCLUÍDA' WHERE idReserva = @idReserva;
        SELECT @cdVenda = V.cdVenda FROM dbo.slvVenda V WHERE V.idVenda = @idVenda;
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
