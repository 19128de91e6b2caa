// Reads a properties file as Java's runtime does (Properties.load, ISO-8859-1 bytes) and
// prints every key with its value, one "key=value" a line, sorted, in UTF-8 whatever the
// locale.
import java.io.FileInputStream;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.Map;
import java.util.Properties;
import java.util.TreeMap;

public class ReadProperties {
    public static void main(String[] args) throws Exception {
        Properties properties = new Properties();
        try (InputStream in = new FileInputStream(args[0])) {
            properties.load(in);
        }
        TreeMap<String, String> sorted = new TreeMap<>();
        for (String key : properties.stringPropertyNames())
            sorted.put(key, properties.getProperty(key));
        PrintStream out = new PrintStream(System.out, true, StandardCharsets.UTF_8);
        for (Map.Entry<String, String> e : sorted.entrySet())
            out.print(e.getKey() + "=" + e.getValue() + "\n");
        out.flush();
    }
}
