-- A CPF of 11 characters as 'ddd.ddd.ddd-dd'; any other text comes back trimmed, Null stays Null.
CREATE FUNCTION dbo.formatarCPF (@cdCPF VARCHAR(20))
RETURNS VARCHAR(20)
AS
BEGIN
    DECLARE @cpf VARCHAR(20);
    SET @cpf = LTRIM(RTRIM(@cdCPF));
    IF LEN(@cpf) <> 11
        RETURN @cpf;
    RETURN SUBSTRING(@cpf, 1, 3) + '.' + SUBSTRING(@cpf, 4, 3) + '.' + SUBSTRING(@cpf, 7, 3) + '-'
           + SUBSTRING(@cpf, 10, 2);
END
GO
