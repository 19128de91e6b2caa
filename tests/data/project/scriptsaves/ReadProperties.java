// Reads a properties file as Java's runtime does (Properties.load, ISO-8859-1 bytes) and
// prints every key with its value, one "key=value" a line, sorted.
import java.io.FileInputStream;
import java.io.InputStream;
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
        for (Map.Entry<String, String> e : sorted.entrySet())
            System.out.println(e.getKey() + "=" + e.getValue());
    }
}
