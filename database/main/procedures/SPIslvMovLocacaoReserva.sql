-- Turns an open rental reservation into a rental dated today, through the rental insert and its checks:
-- the reservation's contract, requester, address and item, for its months (1 to 3, else 1), the
-- requester as the user of the item. The rental insert concludes the reservation.
-- @Retorno: 1 done, with the new @idLocacao and @cdLocacao; -1 (nothing written) when the reservation
-- is missing, not open or not of a rental, or when the rental insert refuses.
CREATE PROCEDURE dbo.SPIslvMovLocacaoReserva
    @idReserva INT = NULL,
    @idUsuario INT = NULL,
    @idFilial INT = NULL,
    @idLocacao INT = NULL OUTPUT,
    @cdLocacao INT = NULL OUTPUT,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    DECLARE @hoje DATETIME;
    DECLARE @ate DATETIME;
    DECLARE @meses INT;
    DECLARE @valor DECIMAL(18,2);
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

    BEGIN TRY
        BEGIN TRAN;

        IF NOT EXISTS (SELECT 1 FROM dbo.slvReserva R WITH (UPDLOCK, HOLDLOCK)
                       WHERE R.idReserva = @idReserva AND R.cdStatus = 'ABERTA' AND R.idTipoReserva = 0)
        BEGIN
            -- Nothing written yet: ending the transaction with a commit keeps a caller's own one open.
            COMMIT TRAN;
            SET @Retorno = -1;
            RETURN @Retorno;
        END

        SELECT @idItemLocal = R.idItemLocal, @idContrato = R.idContrato, @idPessoa = R.idPessoaReserva,
               @idLogradouro = R.idLogradouro, @nnEndereco = R.nnEndereco, @dsComplemento = R.dsComplemento,
               @dsTelefone = R.dsTelefone, @cpf = R.cpfSolicitante, @rg = R.rgSolicitante,
               @meses = CASE WHEN R.qtdMesesLocacao IN (1, 2, 3) THEN R.qtdMesesLocacao ELSE 1 END
        FROM dbo.slvReserva R WHERE R.idReserva = @idReserva;
        SELECT @valor = I.vlLocacao FROM dbo.vwItemLocal I WHERE I.idItemLocal = @idItemLocal;
        SET @hoje = CAST(CAST(GETDATE() AS DATE) AS DATETIME);
        SET @ate = DATEADD(MONTH, @meses, @hoje);

        EXEC dbo.SPIslvMovLocacao2 @idMovimento = @idMovimento OUTPUT, @qtMovimento = 1, @vlMovimento = @valor,
             @idItemLocal = @idItemLocal, @idUsuario = @idUsuario, @idLocacao = @idLocacao OUTPUT,
             @dtLocacao = @hoje, @vlCobrado = @valor, @dtValidade = @ate, @dtPrevisaoDevolucao = @ate,
             @idContrato = @idContrato, @idPessoaSolicitante = @idPessoa, @idLogradouroSolicitante = @idLogradouro,
             @nnEnderecoSolicitante = @nnEndereco, @dsComplementoEndSolicitante = @dsComplemento,
             @cpfSolicitante = @cpf, @rgSolicitante = @rg, @cdTelefoneSolicitante = @dsTelefone,
             @idFilial = @idFilial, @idPessoaUtiliza = @idPessoa, @idReserva = @idReserva,
             @Retorno = @Retorno OUTPUT;

        IF @Retorno <> 1
        BEGIN
            COMMIT TRAN;
            SET @Retorno = -1;
            RETURN @Retorno;
        END

        SELECT @cdLocacao = L.cdLocacao FROM dbo.slvLocacao L WHERE L.idLocacao = @idLocacao;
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
